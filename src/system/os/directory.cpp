/*
 * Reads a folder in one pass, settles whether each entry is a folder, then sorts the result by
 * name.
 */
#include "system/os/directory.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace sys::os {

std::vector<DirectoryEntry> ListDirectory(const std::string& folder) {
  std::vector<DirectoryEntry> entries;
  if (folder.empty()) return entries;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return entries;
  std::string base = folder.back() == '/' ? folder : folder + "/";
  while (dirent* entry = readdir(dir)) {
    std::string name(entry->d_name);
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    // The listing's own type saves a stat call, except where the file system gives none or the
    // entry is a link, which stat follows.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat info{};
      if (stat((base + name).c_str(), &info) != 0) continue;
      isFolder = S_ISDIR(info.st_mode);
    }
    entries.push_back({std::move(name), isFolder});
  }
  closedir(dir);
  // Bytes compare as unsigned values, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace sys::os
