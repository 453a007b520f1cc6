#pragma once
// Small file-system tests and changes on UTF-8 paths.
#include <string>

namespace sys::os {

// True when the path exists (file or folder).
bool PathExists(const std::string& path);
// True when the path exists and may be read and written (a writable folder passes).
bool PathReadWrite(const std::string& path);
bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path);
// Creates one folder level; true when it exists afterwards.
bool MakeFolder(const std::string& path);

}  // namespace sys::os
