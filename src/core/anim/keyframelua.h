#pragma once
// The "lua" key frames' way into the screen scripts: their text runs in the
// window manager's script, on the main thread, each time the key frame is
// entered, with the library every screen script has (text chunks only, no
// native code, script files from the data only).
#include "core/base/tstring.h"

// false when there is no window script to run it (logged) or it failed
// (logged by the script).
bool RunKeyFrameLua(const TString& code);
