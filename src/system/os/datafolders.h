#pragma once
// The special folders under which the engine keeps its data, in their Linux
// forms. Each answers a folder without a final "/", or empty when there is
// none (callers then take their fallback).
#include <string>

namespace sys::os {

// The per-user application-data folder: $XDG_DATA_HOME, else ~/.local/share;
// created when missing, and answered even when it cannot be made.
std::string UserDataBaseFolder();

// The all-users application-data folder. Linux has no writable one shared by
// all users, so there is none: always empty.
std::string CommonDataBaseFolder();

// The desktop: what "xdg-user-dir DESKTOP" names when that folder exists and is
// not the home folder itself, else ~/Desktop when it exists, else empty.
std::string DesktopFolder();

}  // namespace sys::os
