#pragma once
// What the build's effect scripts cover, for the placement (effectarea.h):
// each script and point measured once.
#include <string>

#include "tools/placement/placement.h"

namespace placement {

EffectAreaOf BuiltEffectBoxes(const std::string& dataFolder);

}  // namespace placement
