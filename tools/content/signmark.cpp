#include "signmark.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

namespace {

// One sign within the rows [top, bottom) of the picture.
void DrawOneSign(Image& image, const Image& other, std::string_view sign, LabelFont& font, int top, int bottom) {
  const int width = image.width, height = image.height;
  if (sign.empty() || width <= 0 || height <= 0) return;
  const auto at = [width](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); };
  const auto opaque = [&](int x, int y) { return image.At(x, y) >> 24; };
  const bool sameSize = other.width == width && other.height == height;
  const auto ink = [&](int x, int y) { return sameSize && image.pixels[at(x, y)] != other.pixels[at(x, y)]; };
  const int radius = std::clamp(std::min(width, height) / 6, 5, 9);
  const auto inDisc = [radius](int dx, int dy) { return dx * dx + dy * dy <= radius * radius; };

  // Where it hides none of the label (or the least), its middle on the
  // shape and the whole disc inside the picture, as near the bottom right
  // corner as that allows; it may stand out over the shape's edge.
  int bestX = width / 2, bestY = (top + bottom) / 2;
  long bestCost = -1;
  for (int y = std::max(radius, top); y < std::min(height - radius, bottom); ++y)
    for (int x = radius; x < width - radius; ++x) {
      if (!opaque(x, y)) continue;
      long covered = 0;
      for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) covered += inDisc(dx, dy) && ink(x + dx, y + dy);
      const long cost = covered * 100000 + (width - x) * (width - x) + (height - y) * (height - y);
      if (bestCost == -1 || cost < bestCost) bestX = x, bestY = y, bestCost = cost;
    }
  const int side = 2 * radius + 1;
  const Coverage glyphs = font.Render(sign, side, side, radius * 3 / 2 + 1);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const int x = bestX + dx, y = bestY + dy;
      if (!inDisc(dx, dy) || x < 0 || y < 0 || x >= width || y >= height) continue;
      uint32_t& pixel = image.pixels[at(x, y)];
      const bool ring = std::hypot(dx, dy) > radius - 1.2;
      // A light ring round a dark disc reads on light and dark fills alike.
      uint32_t colour = ring ? 0x00F4F4F0u : 0x00202430u;
      const int a = glyphs.size > 0 ? glyphs.alpha[static_cast<size_t>(dy + radius) * static_cast<size_t>(side) +
                                                   static_cast<size_t>(dx + radius)]
                                    : 0;
      if (a && !ring) {
        const uint32_t v = static_cast<uint32_t>(0x20 + (0xFF - 0x20) * a / 255);
        colour = v << 16 | v << 8 | v;
      }
      pixel = 0xFF000000u | colour;
    }
}

}  // namespace

void DrawSign(Image& image, const Image& other, std::string_view sign, LabelFont& font) {
  std::vector<std::string_view> signs;
  for (std::string_view rest = sign; !rest.empty();) {
    const size_t comma = std::min(rest.find(','), rest.size());
    signs.push_back(rest.substr(0, comma));
    rest.remove_prefix(std::min(comma + 1, rest.size()));
  }
  // Several stand one in each band of the picture, the first at the top.
  const int count = static_cast<int>(signs.size());
  for (int i = 0; i < count; ++i)
    DrawOneSign(image, other, signs[static_cast<size_t>(i)], font, image.height * i / count,
                image.height * (i + 1) / count);
}

}  // namespace content
