#include "marks.h"

#include <algorithm>
#include <cstdlib>

namespace content {

namespace {

// Whether (x, y) lies on an upward arrow filling the middle of a w x h box:
// a head of the top third, a shaft below it to the bottom fifth.
bool OnArrow(int x, int y, int w, int h) {
  const float cx = static_cast<float>(w) / 2, fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
  const float top = static_cast<float>(h) * 0.18f, neck = static_cast<float>(h) * 0.48f;
  const float bottom = static_cast<float>(h) * 0.82f;
  const float headHalf = static_cast<float>(w) * 0.28f, shaftHalf = std::max(1.0f, static_cast<float>(w) * 0.08f);
  if (fy >= top && fy < neck) return std::abs(fx - cx) <= headHalf * (fy - top) / (neck - top);
  return fy >= neck && fy < bottom && std::abs(fx - cx) <= shaftHalf;
}

// Whether (x, y) lies within half a stroke of the segment a-b.
bool NearSegment(float x, float y, float ax, float ay, float bx, float by, float half) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  const float ex = x - (ax + t * dx), ey = y - (ay + t * dy);
  return ex * ex + ey * ey <= half * half;
}

// Whether (x, y) lies on a tick filling the middle of a w x h box: a short
// stroke down to the right, then a long one up to the top right.
bool OnTick(int x, int y, int w, int h) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
  const float half = std::max(1.0f, std::min(fw, fh) * 0.07f);
  const float knuckleX = fw * 0.42f, knuckleY = fh * 0.72f;
  return NearSegment(fx, fy, fw * 0.22f, fh * 0.50f, knuckleX, knuckleY, half) ||
         NearSegment(fx, fy, knuckleX, knuckleY, fw * 0.78f, fh * 0.26f, half);
}

// Whether (x, y) lies on a head and shoulders in the h x h square at the
// left end: a round head over the top of a broad oval, cut at the bottom.
bool OnPortrait(int x, int y, int, int h) {
  const float fh = static_cast<float>(h);
  const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
  const float cx = fh * 0.47f;
  const float hx = (fx - cx) / (fh * 0.17f), hy = (fy - fh * 0.36f) / (fh * 0.17f);
  const float sx = (fx - cx) / (fh * 0.34f), sy = (fy - fh * 0.88f) / (fh * 0.28f);
  return hx * hx + hy * hy <= 1.0f || (sx * sx + sy * sy <= 1.0f && fy < fh * 0.9f);
}

}  // namespace

bool ParseMark(std::string_view value, Mark& mark) {
  if (value == "none") {
    mark = Mark::kNone;
  } else if (value == "arrow") {
    mark = Mark::kArrow;
  } else if (value == "tick") {
    mark = Mark::kTick;
  } else if (value == "portrait") {
    mark = Mark::kPortrait;
  } else {
    return false;
  }
  return true;
}

void DrawMark(Mark mark, std::vector<uint32_t>& pixels, const std::vector<uint8_t>& inside, int width, int height,
              uint32_t colour, uint32_t edge) {
  if (mark == Mark::kNone) return;
  const auto at = [width](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); };
  const auto on = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    switch (mark) {
      case Mark::kArrow: return OnArrow(x, y, width, height);
      case Mark::kTick: return OnTick(x, y, width, height);
      default: return OnPortrait(x, y, width, height);
    }
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!inside[at(x, y)]) continue;
      if (on(x, y)) {
        pixels[at(x, y)] = colour;
      } else if (on(x - 1, y) || on(x + 1, y) || on(x, y - 1) || on(x, y + 1)) {
        // A dark edge keeps the mark readable on a light picture.
        pixels[at(x, y)] = edge;
      }
    }
}

}  // namespace content
