/*
 * Draws one half-width scene through DrawPicture and copies its pixels into both halves, which
 * makes them identical.
 */
#include "twinpicture.h"

namespace content {

Image DrawTwinPicture(const Look& look, std::string_view name, std::string_view, int width, int height,
                      LabelFont& font, const VariantLook* variant) {
  Look half = look;
  // Only the copy is changed, so the scene is drawn whatever shape the caller's look has.
  half.shape = Shape::kScene;
  // A width of 101 gives halves of 50; column 100 keeps the zero fill.
  const int halfWidth = width / 2;
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  if (halfWidth <= 0 || height <= 0) return image;
  const Image one = DrawPicture(half, name, {}, halfWidth, height, font, variant);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < halfWidth; ++x) {
      const uint32_t pixel = one.At(x, y);
      const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
      image.pixels[row + static_cast<size_t>(x)] = pixel;
      image.pixels[row + static_cast<size_t>(x + halfWidth)] = pixel;
    }
  return image;
}

}  // namespace content
