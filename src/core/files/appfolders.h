#pragma once
// The per-game data folders under the system's special folders.
#include <optional>

#include "core/base/tstring.h"

// The publisher folder used when the setting "publisher" is not set.
extern const char* const kDefaultPublisher;

// Fills folder with the application-data folder, the publisher folder and the
// game folder, ending in "/", and creates the levels that are missing (the
// folder is answered even when they cannot be made).
// common: the all-users folder instead of the user's. publisher: the setting
// "publisher" (nullopt when it is not set; an empty one adds no level).
// Answers 0, or -1 when the special folder cannot be had or a folder name is
// not a plain name.
int GetAppDataFolder(bool common, const TString& gameFolder, const std::optional<TString>& publisher, TString& folder);

// The user's desktop folder ending in "/"; 0, or -1 when there is none.
int GetDesktopFolder(TString& folder);
