#pragma once
// The words pictures show for their captions (AssetNeed::caption): a picture
// that stands for a string-table label on the screen, such as a findable
// object for its word on the find list, shows that label's text, so that the
// word the player reads and the word drawn on the picture are one.
#include <string>
#include <vector>

#include "core/strings/stringtable.h"
#include "game/content/names/assetneed.h"

namespace content {

// The data folder's string table ("strings.xml"); false with the reason.
bool ReadStringTable(const std::string& folder, TStringTable& strings, std::string& error);

// Every picture whose caption has a row gets that row's text as its label;
// a caption without a row leaves the label as it is.
void ApplyCaptions(std::vector<AssetNeed>& needs, const TStringTable& strings);

}  // namespace content
