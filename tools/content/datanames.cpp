#include "datanames.h"

#include <algorithm>
#include <filesystem>

#include "descriptions.h"
#include "scriptnames.h"

namespace content {
namespace {

namespace fs = std::filesystem;

// Regular files below folder with the extension, in name order.
std::vector<fs::path> FilesBelow(const fs::path& folder, const char* extension, bool recursive) {
  std::vector<fs::path> files;
  std::error_code failure;
  if (!fs::is_directory(folder, failure)) return files;
  auto add = [&](const fs::directory_entry& entry) {
    if (entry.is_regular_file(failure) && entry.path().extension() == extension) files.push_back(entry.path());
  };
  if (recursive) {
    for (const auto& entry : fs::recursive_directory_iterator(folder, failure)) add(entry);
  } else {
    for (const auto& entry : fs::directory_iterator(folder, failure)) add(entry);
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

bool ReadDataFolderNames(const std::string& folder, std::vector<AssetNeed>& needs, std::string& error) {
  std::string text;
  for (const fs::path& path : FilesBelow(folder, ".lua", true)) {
    const std::string file = fs::relative(path, folder).generic_string();
    if (!ReadTextFile(path.string(), text)) {
      error = file + ": cannot be read";
      return false;
    }
    for (const ScriptName& found : FindScriptNames(text)) {
      AssetNeed need;
      need.kind = found.kind;
      need.name = found.name;
      need.from = file + " line " + std::to_string(found.line);
      needs.push_back(std::move(need));
    }
  }
  for (const fs::path& path : FilesBelow(fs::path(folder) / kLayoutsFolder, ".txt", false)) {
    const std::string file = fs::relative(path, folder).generic_string();
    std::vector<AssetNeed> layout;
    if (!ReadTextFile(path.string(), text) || !ParseManifest(text, layout, error)) {
      error = file + ": " + (error.empty() ? "cannot be read" : error);
      return false;
    }
    for (AssetNeed& need : layout) {
      if (need.from.empty()) need.from = file;
      needs.push_back(std::move(need));
    }
  }
  return true;
}

}  // namespace content
