#pragma once
// The content names a screen script spells out: string literals of its Lua
// text that start in a content folder ("graphics/", "audio/", "scripts/",
// "effects/", "fonts/"). Comments and long strings are skipped, and so are
// literals that are only pieces of a name (ending in "/", holding "%" or
// other characters no file name has here). Names a script puts together at
// run time are not seen: a layout description lists those.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/names/assetneed.h"

namespace content {

struct ScriptName {
  std::string name;
  int line = 0;
};

std::vector<ScriptName> FindScriptNames(std::string_view lua);
// What a name found in a script is, by its folder and extension.
std::optional<AssetKind> KindOfScriptName(std::string_view name);

}  // namespace content
