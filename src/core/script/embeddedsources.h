#pragma once
// Lua source built into the program (from the .lua files beside this one),
// never read from data.
#include "core/base/tstring.h"

// The screen library every window script loads (screenlibrary.lua).
const TString& GetScreenLibrarySource();
// The functions of asset-list files (assetloadersupport.lua).
const TString& GetAssetLoaderSupportSource();
