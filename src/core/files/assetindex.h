#pragma once
// The asset index: at start-up every content file is entered into the alias
// map under its lower-case engine name, so that later opens are one lookup.
// The assets folder gives plain names ("scripts/mainmenu.lua"), the user-data
// and common-data folders names behind "user:" and "common:".
#include "core/base/tstring.h"

// The exclusion list read from the working folder: statisticsMode is the
// statistics handler's mode (the setting "vardomine" when the platform starts).
const char* ExclusionListName(bool statisticsMode);

// Reads the exclusion list, then indexes the assets folder and, unless hosted
// (the setting "activex" is "1"), the user-data and common-data folders. The
// caller registers its built-in memory files before, so that real files of the
// same names override them.
void BuildAssetIndex(bool statisticsMode, bool hosted);

// Indexes one folder and its sub-folders: its packages first, then its own
// entries (sub-folders when the listing reaches them), each replacing earlier
// values of the same name. prefix: the names' stem ("user:"), or empty to name
// files by their path below "assets".
void IndexAssetFolder(const TString& folder, const TString& prefix);
