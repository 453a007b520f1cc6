#pragma once
// The settings file "::assets/settings.xml": every child element of the root
// becomes one setting, its name the key and its text the value.
#include "core/base/tstring.h"

extern const char* const kSettingsFileName;

// The first call of the program's entry: numbers the calling thread 0, hands
// string comparison its collation lookup, stores the program paths (the current
// folder then becomes the program folder) and reads the settings file.
void LoadSettingsXml();

// "exepath", "programdir" (ending in "/") and "startupdir"; then the program
// folder becomes the current folder.
void StoreProgramPaths();

// Reads one settings document through the file layer and stores its entries;
// false (nothing stored) when it cannot be read or parsed.
bool ReadSettingsXml(const TString& path);
