/*
 * Reads the list of excluded names, then walks folders on disk and enters each file that passes
 * the list into the alias map, from engine name to disk path. BuildAssetIndex sets the order: the
 * exclusion list comes first, because the walk tests names against it. IndexAssetFolder works out
 * the stem of the names and holds the alias mutex, while IndexFolder recurses below it and
 * lengthens the stem at each level.
 */
#include "core/files/assetindex.h"

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/log.h"
#include "core/files/exclusions.h"
#include "core/files/filesystem.h"
#include "core/files/package.h"
#include "core/files/pathalias.h"
#include "system/os/programpaths.h"

namespace {

constexpr long kExclusionListLimit = 100000;

TString JoinPath(const TString& folder, const TString& name) {
  return folder.View().ends_with('/') ? folder + name : folder + "/" + name;
}

// A list that is missing, empty, at or over the size limit, or only partly read is ignored whole.
void ReadExclusionFile(const char* fileName) {
  FILE* file = std::fopen(fileName, "rbe");
  if (!file) return;
  std::string text;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    if (size >= 0 && size < kExclusionListLimit && std::fseek(file, 0, SEEK_SET) == 0) {
      text.assign(static_cast<size_t>(size), '\0');
      if (std::fread(text.data(), 1, text.size(), file) != text.size()) text.clear();
    }
  }
  std::fclose(file);
  if (!text.empty()) ReadExclusionList(TString(text), true);
}

// Walks one disk folder; stem is the engine name of its entries' parent.
// walked: the folders on the way down, so a link back up is not followed.
void IndexFolder(const TString& folder, const TString& stem, std::set<std::string>& walked) {
  std::string canonical = sys::os::CanonicalPath(std::string(folder.View()));
  if (!walked.insert(canonical).second) {
    WriteLog("Warning: %s leads back into a folder being indexed; skipped", folder);
    return;
  }
  // One listing serves the packages and the entries.
  std::vector<std::pair<TString, bool>> listing;
  std::vector<TString> fileNames;
  TDirectoryIterator entries(folder);
  TString entry;
  bool entryIsFolder = false;
  while (entries.Next(entry, &entryIsFolder)) {
    listing.emplace_back(entry, entryIsFolder);
    if (!entryIsFolder) fileNames.push_back(entry);
  }
  MountPackageFiles(std::move(fileNames));
  // The listing holds distinct names: two of them meet under one lowered
  // name only when lowering changed one of them.
  std::vector<TString> lowered;
  lowered.reserve(listing.size());
  bool anyChanged = false;
  for (const auto& [name, isFolder] : listing) {
    lowered.push_back(NormaliseEngineName(name));
    anyChanged = anyChanged || lowered.back().View() != name.View();
  }
  const TString folderSlash = JoinPath(folder, TString());
  // The views point into lowered, which must not change while this set is in use.
  std::set<std::string_view> seen;
  for (size_t i = 0; i < listing.size(); ++i) {
    const auto& [name, isFolder] = listing[i];
    TString engineName = stem + lowered[i];
    // Tested before the folder check, so an excluded folder is skipped with everything below it.
    if (!IsNotExcluded(engineName)) continue;
    if (isFolder) {
      if (lowered[i].View() == ".svn" || lowered[i].View() == ".cvs") continue;
      // From "assets" with an empty stem, the folder "Scripts" continues as "assets/Scripts" with
      // the stem "scripts/"; the disk path keeps its own case, which a case-sensitive file system
      // needs.
      IndexFolder(folderSlash + name, engineName + "/", walked);
      continue;
    }
    if (anyChanged && !seen.insert(lowered[i].View()).second)
      WriteLog("Warning: names in %s differ only in case; %s is used for %s", folder, name, engineName);
    SetAlias(engineName, folderSlash + name);
  }
  // Only ancestors stay in the set, so a folder reached through two sibling links is indexed under
  // both names.
  walked.erase(canonical);
}

}  // namespace

const char* ExclusionListName(bool statisticsMode) { return statisticsMode ? "vardomine.txt" : "final.txt"; }

void BuildAssetIndex(bool statisticsMode, bool hosted) {
  ReadExclusionFile(ExclusionListName(statisticsMode));
  IndexAssetFolder("assets", TString());
  if (hosted) return;
  TString userData = GetUserDataFolder();
  if (userData.IsNotEmpty()) IndexAssetFolder(userData, "user:");
  TString commonData = GetCommonDataFolder();
  if (commonData.IsNotEmpty()) IndexAssetFolder(commonData, "common:");
}

void IndexAssetFolder(const TString& folder, const TString& prefix) {
  TMutexLock lock(GetAliasMutex());
  TString stem;
  if (prefix.IsNotEmpty()) {
    stem = NormaliseEngineName(prefix);
    if (stem.View() == ".") stem = TString();
  } else {
    // "assets/Scripts" loses its first 6 characters, then the slash, and gives the stem
    // "scripts/"; the closing slash is added because entry names are joined straight onto the
    // stem.
    std::string_view text = folder.View();
    if (text.starts_with("assets")) {
      text.remove_prefix(6);
      if (text.starts_with('/') || text.starts_with('\\')) text.remove_prefix(1);
    }
    stem = NormaliseEngineName(TString(text));
    if (stem.IsNotEmpty() && !stem.View().ends_with('/')) stem += "/";
  }
  std::set<std::string> walked;
  IndexFolder(folder, stem, walked);
}
