#pragma once
// The file-system services the file layer shares: full paths, access tests and
// folder listings, on UTF-8 paths.
#include <cstddef>
#include <vector>

#include "core/base/tstring.h"
#include "system/os/directory.h"

// Absolute and normalised; "" for an empty path.
TString GetFullPath(const TString& path);

// Access modes of PathAccess.
constexpr int kAccessExists = 4;
constexpr int kAccessReadWrite = 6;  // a read-only file fails; a writable folder passes
bool PathAccess(const TString& path, int mode);

// Lists one folder, names in byte order. Next gives files only unless the caller
// asks for the is-folder flag; then folders too, with the flag telling which.
class TDirectoryIterator {
 public:
  explicit TDirectoryIterator(const TString& folder);
  bool Next(TString& name, bool* isFolder = nullptr);

 private:
  std::vector<sys::os::DirectoryEntry> mEntries;
  size_t mNext = 0;
};
