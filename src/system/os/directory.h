#pragma once
// Folder listings in a fixed order: the kernel lists entries in no particular
// order, and callers where the last of two names wins need the same winner on
// every run, so names come sorted by their bytes.
#include <string>
#include <vector>

namespace sys::os {

struct DirectoryEntry {
  std::string name;
  bool isFolder = false;
};

// The entries of a folder without "." and "..", sorted by name (byte order).
// Links count as what they point to; a dangling link is left out. An unreadable
// folder gives an empty list.
std::vector<DirectoryEntry> ListDirectory(const std::string& folder);

}  // namespace sys::os
