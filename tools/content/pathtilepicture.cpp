#include "pathtilepicture.h"

#include <algorithm>
#include <cmath>

namespace content {

Image DrawPathTilePicture(const Look& look, std::string_view name, int width, int height, LabelFont& font,
                          const VariantLook* variant) {
  Look stone = look;
  stone.shape = Shape::kRect;
  stone.drawsLabel = false;
  Image image = DrawPicture(stone, name, {}, width, height, font, variant);

  uint32_t track = 0xFF000000u | (look.text & 0x00FFFFFFu);
  if (variant) track = VariantColour(track, *variant);
  const double half = std::min(width, height) / 2.0;
  const double band = std::max(2.0, half / 3.0);  // the track's half width
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // The bend's centre is the top-left corner: it joins the top and left middles.
      const double off = look.shape == Shape::kPathTurn ? std::fabs(std::hypot(px, py) - half)
                                                       : std::fabs(py - height / 2.0);
      if (off > band) continue;
      uint32_t& pixel = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      // A darker edge along both sides of the track.
      pixel = off > band - 1.5 ? (0xFF000000u | ((track >> 1) & 0x007F7F7Fu)) : track;
    }
  return image;
}

}  // namespace content
