#pragma once
// Twin pictures: the two pictures of a spot-the-difference board side by
// side, as one picture. Each half is the same scene (scenepicture.h), chosen
// by the name, so that the halves differ only where the game puts an item.
#include <string_view>

#include "looks.h"
#include "picture.h"

namespace content {

// A width x height picture whose left and right halves (width / 2 each, an odd
// last column left clear) are one scene drawn twice.
Image DrawTwinPicture(const Look& look, std::string_view name, std::string_view label, int width, int height,
                      LabelFont& font, const VariantLook* variant = nullptr);

}  // namespace content
