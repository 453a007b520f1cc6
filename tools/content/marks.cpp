#include "marks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>

#include "paint.h"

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

// Whether (x, y) lies in an ellipse around (cx, cy) turned by 45 degrees
// (its long axis rising to the right).
bool InSlantedEllipse(double x, double y, double cx, double cy, double along, double across) {
  const double dx = x - cx, dy = y - cy;
  const double u = (dx - dy) / std::sqrt(2.0), v = (dx + dy) / std::sqrt(2.0);
  return (u / along) * (u / along) + (v / across) * (v / across) <= 1.0;
}

// The things a button stands for, in the middle of a w x h picture.
std::function<bool(double, double)> ThingCovers(Mark mark, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0, r = 0.34 * std::min(w, h);
  switch (mark) {
    case Mark::kFeather: {
      const paint::Shape quill = paint::Stroke({cx - 1.05 * r, cy + 1.05 * r}, {cx + 0.2 * r, cy - 0.2 * r},
                                               std::max(1.0, 0.07 * r));
      return [=](double x, double y) {
        if (quill.covers(x, y)) return true;
        if (!InSlantedEllipse(x, y, cx + 0.12 * r, cy - 0.12 * r, 0.95 * r, 0.34 * r)) return false;
        // Notches cut into the vane along its edge.
        const double along = ((x - cx) - (y - cy)) / std::sqrt(2.0);
        return std::fmod(along + 4 * r, 0.45 * r) > 0.07 * r;
      };
    }
    case Mark::kLeaf: {
      const paint::Shape stem = paint::Stroke({cx - 1.0 * r, cy + 1.0 * r}, {cx - 0.6 * r, cy + 0.6 * r},
                                              std::max(1.0, 0.08 * r));
      return [=](double x, double y) {
        if (stem.covers(x, y)) return true;
        if (!InSlantedEllipse(x, y, cx + 0.1 * r, cy - 0.1 * r, 0.9 * r, 0.5 * r)) return false;
        // The midrib shows the button under it.
        return std::fabs((x - cx) + (y - cy)) / std::sqrt(2.0) > std::max(0.8, 0.05 * r);
      };
    }
    case Mark::kFlower:
      return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
        if (d < 0.22 * r) return true;
        if (d < 0.32 * r) return false;
        for (int petal = 0; petal < 5; ++petal) {
          const double angle = petal * 2 * 3.14159265358979 / 5 - 3.14159265358979 / 2;
          const double px = cx + 0.58 * r * std::cos(angle), py = cy + 0.58 * r * std::sin(angle);
          if (std::hypot(x - px, y - py) <= 0.36 * r) return true;
        }
        return false;
      };
    case Mark::kMushroom:
      return [=](double x, double y) {
        const double capBase = cy;
        const bool cap = y <= capBase && std::pow((x - cx) / r, 2) + std::pow((y - capBase) / (0.8 * r), 2) <= 1.0;
        const bool stem = y > capBase - 1 && y <= cy + 0.9 * r && std::fabs(x - cx) <= 0.28 * r;
        // Spots on the cap show the button under it.
        for (const auto& [sx, sy] : {std::pair{-0.45, -0.35}, std::pair{0.2, -0.55}, std::pair{0.5, -0.2}})
          if (std::hypot(x - (cx + sx * r), y - (cy + sy * r)) <= 0.13 * r) return false;
        return cap || stem;
      };
    case Mark::kBerry:
      return [=](double x, double y) {
        const paint::Point berries[] = {{cx - 0.38 * r, cy + 0.3 * r}, {cx + 0.38 * r, cy + 0.3 * r}, {cx, cy - 0.28 * r}};
        for (const paint::Point& b : berries)
          if (std::hypot(x - b.x, y - b.y) <= 0.44 * r) return std::hypot(x - b.x, y - b.y) <= 0.4 * r;
        return InSlantedEllipse(x, y, cx + 0.35 * r, cy - 0.85 * r, 0.3 * r, 0.14 * r);
      };
    case Mark::kCoin:
      return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return d <= 0.95 * r && (d < 0.68 * r || d > 0.78 * r);
      };
    case Mark::kChart: {
      // A coast round an island, a dotted way across it and a cross at its end.
      const double s = std::min(w, h);
      auto coast = [=](double angle) { return 1.0 + 0.12 * std::sin(3 * angle + 0.5) + 0.07 * std::sin(7 * angle); };
      const paint::Shape crossA = paint::Stroke({w * 0.66 - 0.05 * s, h * 0.34 - 0.05 * s}, {w * 0.66 + 0.05 * s, h * 0.34 + 0.05 * s}, 0.015 * s);
      const paint::Shape crossB = paint::Stroke({w * 0.66 - 0.05 * s, h * 0.34 + 0.05 * s}, {w * 0.66 + 0.05 * s, h * 0.34 - 0.05 * s}, 0.015 * s);
      return [=](double x, double y) {
        const double dx = (x - cx) / (0.36 * w), dy = (y - cy) / (0.34 * h);
        const double d = std::hypot(dx, dy), edge = coast(std::atan2(dy, dx));
        if (std::fabs(d - edge) * 0.35 * s < std::max(1.0, 0.012 * s)) return true;
        if (crossA.covers(x, y) || crossB.covers(x, y)) return true;
        for (int dot = 0; dot < 9; ++dot) {
          const double t = dot / 8.0;
          const double px = w * (0.3 + 0.36 * t), py = h * (0.68 - 0.34 * t) + std::sin(t * 6) * 0.05 * h;
          if (std::hypot(x - px, y - py) <= std::max(1.0, 0.018 * s)) return true;
        }
        return false;
      };
    }
    default: return [](double, double) { return false; };
  }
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
    static const std::pair<const char*, Mark> kThings[] = {
        {"feather", Mark::kFeather}, {"leaf", Mark::kLeaf}, {"flower", Mark::kFlower}, {"mushroom", Mark::kMushroom},
        {"berry", Mark::kBerry},     {"coin", Mark::kCoin}, {"chart", Mark::kChart}};
    const auto found =
        std::find_if(std::begin(kThings), std::end(kThings), [&](const auto& thing) { return value == thing.first; });
    if (found == std::end(kThings)) return false;
    mark = found->second;
  }
  return true;
}

void DrawMark(Mark mark, std::vector<uint32_t>& pixels, const std::vector<uint8_t>& inside, int width, int height,
              uint32_t colour, uint32_t edge) {
  if (mark == Mark::kNone) return;
  const auto at = [width](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); };
  const std::function<bool(double, double)> thing = ThingCovers(mark, width, height);
  const auto on = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    switch (mark) {
      case Mark::kArrow: return OnArrow(x, y, width, height);
      case Mark::kTick: return OnTick(x, y, width, height);
      case Mark::kPortrait: return OnPortrait(x, y, width, height);
      default: return thing(x + 0.5, y + 0.5);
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
