#pragma once
// Mosaic pictures: one part of a landscape cut into a grid of kMosaicColumns
// x kMosaicRows parts, numbered row by row from 1 by the last number in the
// picture's name ("..._mosaic_07" is column 0 of row 1). Laid side by side
// in their order the parts make the whole picture again; each carries a
// darker rim and its number as its label.
#include <string_view>

#include "looks.h"
#include "picture.h"

namespace content {

inline constexpr int kMosaicColumns = 6;
inline constexpr int kMosaicRows = 4;

// The part's number from the name's last digits (before any extension), 1
// when it has none; parts past the grid wrap round.
int MosaicPartNumber(std::string_view name);

Image DrawMosaicPicture(const Look& look, std::string_view name, std::string_view label, int width, int height,
                        LabelFont& font, const VariantLook* variant = nullptr);

}  // namespace content
