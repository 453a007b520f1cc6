// manifestexport: writes the content manifest, every name the game can open
// with what it needs: the names of the tables and the shell (through the
// manifest sources of game/content/manifest.h), the names the screen scripts
// spell out, and the layout descriptions' pictures with their sizes.
//
//   manifestexport --out <file> [--scripts <folder>] [--layouts <file>]...
//
// The file is rewritten only when its text changes, so that nothing made from
// it is made again for nothing. Problems end it with exit code 1.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/content/manifest.h"
#include "scriptnames.h"

namespace {

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return true;
}

bool AddScripts(ManifestBuilder& builder, const std::string& folder, std::string& error) {
  std::error_code failure;
  if (!std::filesystem::is_directory(folder, failure)) return true;  // no screen scripts yet
  std::vector<std::filesystem::path> scripts;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, failure))
    if (entry.is_regular_file() && entry.path().extension() == ".lua") scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  for (const std::filesystem::path& path : scripts) {
    std::string text;
    if (!ReadText(path.string(), text)) {
      error = path.string() + ": cannot be read";
      return false;
    }
    const std::string script =
        "scripts/" + std::filesystem::relative(path, folder).generic_string();
    for (const content::ScriptName& found : content::FindScriptNames(text)) {
      AssetNeed need;
      need.kind = *content::KindOfScriptName(found.name);
      need.name = found.name;
      need.from = script + " line " + std::to_string(found.line);
      builder.Need(need);
    }
  }
  return true;
}

bool AddLayouts(ManifestBuilder& builder, const std::string& path, std::string& error) {
  std::string text;
  if (!ReadText(path, text)) {
    error = path + ": missing (a layout description)";
    return false;
  }
  std::vector<AssetNeed> needs;
  if (!ParseManifest(text, needs, error)) {
    error = path + ": " + error;
    return false;
  }
  for (AssetNeed& need : needs) {
    if (need.from.empty()) need.from = std::filesystem::path(path).filename().string();
    builder.Need(need);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, error;
  ManifestBuilder builder;
  for (const ManifestSource& source : GetManifestSources()) source.add(builder);
  bool ok = true;
  for (int i = 1; ok && i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) {
      ok = false;
      error = option + " needs a value";
    } else if (option == "--out") {
      out = argv[i + 1];
    } else if (option == "--scripts") {
      ok = AddScripts(builder, argv[i + 1], error);
    } else if (option == "--layouts") {
      ok = AddLayouts(builder, argv[i + 1], error);
    } else {
      ok = false;
      error = "unknown option " + option;
    }
  }
  if (ok && out.empty()) {
    ok = false;
    error = "usage: manifestexport --out <file> [--scripts <folder>] [--layouts <file>]...";
  }
  if (!ok) {
    std::cerr << "manifestexport: " << error << "\n";
    return 1;
  }
  if (!builder.Errors().empty()) {
    for (const std::string& problem : builder.Errors()) std::cerr << "manifestexport: " << problem << "\n";
    return 1;
  }
  std::vector<AssetNeed> needs = builder.Needs();
  for (AssetNeed& need : needs)
    if (need.kind == AssetKind::kPicture && need.look.empty()) need.look = "picture";
  const std::string text = FormatManifest(needs);
  std::string old;
  if (ReadText(out, old) && old == text) return 0;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ignored);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::cerr << "manifestexport: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
