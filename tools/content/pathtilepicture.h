#pragma once
// Path tiles: a square stone in its look's fill with a track in the look's
// text colour, straight from the left edge to the right, or a quarter bend
// from the top edge to the left. The game turns them a quarter at a time, so
// the track meets the middle of each edge it opens. Faces change the stone
// and the track alike, so a lit way shows along its whole length.
#include <string_view>

#include "looks.h"
#include "picture.h"

namespace content {

Image DrawPathTilePicture(const Look& look, std::string_view name, int width, int height, LabelFont& font,
                          const VariantLook* variant = nullptr);

}  // namespace content
