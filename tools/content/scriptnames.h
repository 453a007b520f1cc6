#pragma once
// The content names a screen script spells out: string literals of its Lua
// text that start in a content folder ("graphics/", "audio/", "scripts/",
// "effects/", "fonts/"). Comments and long strings are skipped, and so are
// literals that are only pieces of a name (ending in "/", holding "%" or
// other characters no file name has here). Names a script puts together at
// run time are not seen: a layout description lists those.
//
// String-table labels are the literals a script gives as a window's label
// (`label = 'key'`), to GetString('key', ...) or as SetLabel's second
// argument (SetLabel(name, 'key')): a key is letters, digits, "_", "-" and
// "."; labels starting with "#" and numbers are shown as they are.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/names/assetneed.h"

namespace content {

struct ScriptName {
  std::string name;
  int line = 0;
  AssetKind kind = AssetKind::kPicture;
};

// Content names and labels, in the order they appear.
std::vector<ScriptName> FindScriptNames(std::string_view lua);
// What a name found in a script is, by its folder and extension.
std::optional<AssetKind> KindOfScriptName(std::string_view name);

}  // namespace content
