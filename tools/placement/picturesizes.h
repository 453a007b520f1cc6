#pragma once
// The sizes of the pictures the content tool made in a data folder: a
// picture's PNG header, an animation description's largest frame.
#include <string>

#include "tools/placement/placement.h"

namespace placement {

// Looks names up below <folder>/graphics/; a name the folder lacks (or that
// is a JPEG background or an effect) has no size.
SizeOf BuiltPictureSizes(const std::string& folder);

}  // namespace placement
