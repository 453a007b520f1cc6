#pragma once
// The wallpapers offered at the end of the story: copying one of the data
// folder's "wallpapers" pictures to the user's desktop, and the map messages
// that choose a wallpaper and its width.
#include <cstdint>

#include "core/base/tstring.h"

class TWindow;

// Copies "wallpapers/<fileName>" to the desktop folder under the same name.
// The bytes go to a hidden temporary file beside the target first, which is
// renamed over the target only when the whole copy succeeded; a failed copy
// leaves the desktop as it was (an existing file of that name included) and
// logs a warning. Names with a folder part are refused.
bool CopyWallpaperToDesktop(const TString& fileName);

// The wallpaper file for a choice 1-4 and a width message ("800", "1024",
// "1280"); empty for anything else.
TString GetWallpaperFileName(int32_t choice, const TString& width);

// The wallpaper half of the map's game messages. "startwpbutton1" to
// "startwpbutton4" set the choice, hand the button's picture to the width
// dialog and open it in the map window; a width message copies the chosen
// wallpaper at that width while a choice is set. Answers whether the message
// was one of these.
bool HandleWallpaperMessage(const TString& message, int32_t& choice, TWindow* mapWindow);
