#pragma once
// Jigsaw pieces: a rectangle in its look's colours with the piece's number,
// and a corner wedge in the label's colour at the top left, so that a player
// sees how a piece is mirrored (the wedge moves to another corner and the
// number reads backwards). Faces keep the outline and the wedge.
#include <string_view>

#include "looks.h"
#include "picture.h"

namespace content {

Image DrawJigsawPicture(const Look& look, std::string_view name, std::string_view label, int width, int height,
                        LabelFont& font, const VariantLook* variant = nullptr);

}  // namespace content
