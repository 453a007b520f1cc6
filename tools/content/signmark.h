#pragma once
// A sign on a stand-in picture: a short mark (a number) on a dark disc at
// the edge of its shape, the same on a carried item and the socket it goes
// into. The disc is part of the outline: every face, the silhouette and the
// click mask have it.
#include <string_view>

#include "labelfont.h"
#include "picture.h"

namespace content {

// other: the same picture with its words in another colour, so that the
// sign goes where it hides least of them. Several signs, separated by
// commas, stand one in each band of the picture from the top down (the
// levels of a place that takes its items one after the other).
void DrawSign(Image& image, const Image& other, std::string_view sign, LabelFont& font);

}  // namespace content
