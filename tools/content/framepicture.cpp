/*
 * Paints a clear picture's rim by each pixel's distance to the nearest side.
 */
#include "framepicture.h"

#include <algorithm>

namespace content {

Image DrawFrame(const Look& look, std::string_view, int width, int height, const VariantLook*) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const uint32_t fill = look.autoFill ? 0xFFD0D0D0u : look.fill;
  // Halves each channel; the mask drops the bit shifted in from its neighbour, so D0 becomes 68.
  const uint32_t edge = 0xFF000000u | ((fill >> 1) & 0x007F7F7Fu);
  // Between 1 and half the shorter side; a one-pixel rim stays in the fill colour.
  const int rim = std::max(1, std::min(look.outline, std::min(width, height) / 2));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int depth = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
      if (depth >= rim) continue;
      image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          depth == 0 && rim > 1 ? edge : fill;
    }
  return image;
}

}  // namespace content
