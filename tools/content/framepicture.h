#pragma once
// Frames: pictures drawn around another picture, such as the highlight
// around a tile. Only a rim as wide as the look's outline is opaque; the
// inside stays clear, so the framed picture shows through.
#include <string_view>

#include "looks.h"
#include "picture.h"

namespace content {

// A rim of the look's fill colour (a light grey for an auto fill) with a
// dark line along its outer edge; a face draws as the picture itself.
Image DrawFrame(const Look& look, std::string_view name, int width, int height, const VariantLook* variant);

}  // namespace content
