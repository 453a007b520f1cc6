#pragma once
// Ring pictures: the bands of a spinning picture. Each is a disc in its
// look's colours with a hole of the given radius cut out of the middle, a
// darker rim on both edges, and an up mark (an arrow in the look's text
// colour at the top of the band) so that a player sees when it stands
// upright. Faces keep the outline and the mark, and change the band's colour.
#include <string_view>

#include "looks.h"
#include "picture.h"

namespace content {

Image DrawRingPicture(const Look& look, std::string_view name, int width, int height, int inner,
                      const VariantLook* variant = nullptr);

}  // namespace content
