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

}  // namespace

bool ParseMark(std::string_view value, Mark& mark) {
  if (value == "none") {
    mark = Mark::kNone;
  } else if (value == "arrow") {
    mark = Mark::kArrow;
  } else {
    return false;
  }
  return true;
}

void DrawMark(Mark mark, std::vector<uint32_t>& pixels, const std::vector<uint8_t>& inside, int width, int height,
              uint32_t colour, uint32_t edge) {
  if (mark != Mark::kArrow) return;
  const auto at = [width](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); };
  const auto on = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && OnArrow(x, y, width, height);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (!inside[at(x, y)]) continue;
      if (on(x, y)) {
        pixels[at(x, y)] = colour;
      } else if (on(x - 1, y) || on(x + 1, y) || on(x, y - 1) || on(x, y + 1)) {
        // A dark edge keeps the arrow readable on a light tile.
        pixels[at(x, y)] = edge;
      }
    }
}

}  // namespace content
