#pragma once
// The names the hand-written data folder spells out, for the manifest: the
// content names and labels in every Lua file below it (screen scripts,
// effect scripts, ...; scriptnames.h says what is seen) and the needs written
// out in the layout descriptions content/layouts/*.txt, in the manifest's own
// form, for what scripts put together at run time. A picture a script names
// with an ending the screens append ("_over", "_click", "_done", "_shape",
// "_big", "_mask.raw") is listed as that file of the picture it follows.
#include <string>
#include <vector>

#include "game/content/names/assetneed.h"

namespace content {

inline constexpr const char* kLayoutsFolder = "content/layouts";

// Lists a picture a script names (need.kind is kPicture): as a face, mask,
// silhouette or large copy of the picture it follows, after that picture,
// when its name has such an ending; else as it is.
void AddScriptPicture(AssetNeed need, std::vector<AssetNeed>& needs);

// Files in name order, each need's "from" naming its file and line. false
// with "<file>: <reason>" (a layout's line number included) in error.
bool ReadDataFolderNames(const std::string& folder, std::vector<AssetNeed>& needs, std::string& error);

}  // namespace content
