/*
 * Has DrawPicture make the piece as a plain rectangle with its label, then paints an opaque
 * triangle over the finished pixels in the top-left corner.
 */
#include "jigsawpicture.h"

#include <algorithm>

namespace content {

Image DrawJigsawPicture(const Look& look, std::string_view name, std::string_view label, int width, int height,
                        LabelFont& font, const VariantLook* variant) {
  Look plain = look;
  plain.shape = Shape::kRect;
  Image image = DrawPicture(plain, name, label, width, height, font, variant);
  // The wedge stays inside the rim, so the outline and the mask are the rectangle's.
  const int rim = std::min(look.outline, std::min(width, height) / 4);
  // At 128 x 96 with an outline of 2, side is 32: the wedge's first row covers x from 2 to 33, and
  // each row below is one pixel shorter.
  const int side = std::min(width, height) / 3;
  const uint32_t colour = variant ? VariantColour(look.text, *variant) : look.text;
  for (int y = rim; y < height - rim; ++y)
    for (int x = rim; x < width - rim; ++x)
      if ((x - rim) + (y - rim) < side)
        image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
            0xFF000000u | (colour & 0x00FFFFFFu);
  return image;
}

}  // namespace content
