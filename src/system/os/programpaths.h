#pragma once
// Where the program is and where it runs: the executable, its folder, the
// current folder, and full paths made from relative ones.
#include <string>

namespace sys::os {

// Full path of the running executable; empty when it cannot be read.
std::string ExecutablePath();
// The executable's folder with a final "/"; empty when unknown.
std::string ProgramFolder();

// The current folder (no final "/"); empty on failure.
std::string CurrentFolder();
bool SetCurrentFolder(const std::string& folder);

// Absolute against the current folder and lexically normalised; links are not
// followed and the path need not exist.
std::string FullPath(const std::string& path);
// The one stable name of an existing path: absolute, links resolved. A path that
// does not exist comes back as FullPath gives it.
std::string CanonicalPath(const std::string& path);

}  // namespace sys::os
