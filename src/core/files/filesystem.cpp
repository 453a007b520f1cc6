/*
 * Passes path questions on to the system layer, converting between TString and std::string.
 */
#include "core/files/filesystem.h"

#include "system/os/fileaccess.h"
#include "system/os/programpaths.h"

TString GetFullPath(const TString& path) { return TString(sys::os::FullPath(std::string(path.View()))); }

bool PathAccess(const TString& path, int mode) {
  std::string text(path.View());
  return mode == kAccessReadWrite ? sys::os::PathReadWrite(text) : sys::os::PathExists(text);
}

TDirectoryIterator::TDirectoryIterator(const TString& folder) {
  // The folder is listed once, here, so later changes on disk do not show up in Next. An empty
  // folder name leaves no entries.
  if (folder.IsNotEmpty()) mEntries = sys::os::ListDirectory(std::string(folder.View()));
}

bool TDirectoryIterator::Next(TString& name, bool* isFolder) {
  while (mNext < mEntries.size()) {
    const sys::os::DirectoryEntry& entry = mEntries[mNext++];
    // Without the flag the caller could not tell a folder from a file, so folders are passed over.
    if (!isFolder && entry.isFolder) continue;
    if (isFolder) *isFolder = entry.isFolder;
    name = TString(entry.name);
    return true;
  }
  return false;
}
