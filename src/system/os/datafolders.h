#pragma once
// The special folders under which the engine keeps its data, in their Linux
// forms. Each answers a folder without a final "/", or empty when there is
// none (callers then take their fallback).
#include <string>
#include <string_view>

namespace sys::os {

// The per-user application-data folder: $XDG_DATA_HOME, else ~/.local/share;
// created when missing, and answered even when it cannot be made.
std::string UserDataBaseFolder();

// The all-users application-data folder. Linux has no writable one shared by
// all users, so there is none: always empty.
std::string CommonDataBaseFolder();

// The desktop: the folder the user-dirs file names for it
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs: a regular
// file of the user's own, at most 64 KiB, read without blocking and without
// running anything), when that folder exists and is not the home folder
// itself; else ~/Desktop when it exists; else empty.
std::string DesktopFolder();

// The desktop folder a user-dirs file's text names, the home folder given
// for "$HOME"; empty when it names none in the file's own form (the last
// XDG_DESKTOP_DIR="$HOME/..." or XDG_DESKTOP_DIR="/..." line counts). The
// text is the user's and may be anything: nothing of it is run.
std::string DesktopInUserDirs(std::string_view text, const std::string& home);

}  // namespace sys::os
