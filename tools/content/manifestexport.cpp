// manifestexport: writes the content manifest, every name the game can open
// with what it needs: the names of the tables and the shell (through the
// manifest sources of game/content/manifest.h), and the names the
// hand-written data folder spells out (datanames.h): its scripts and layout
// descriptions. With the data folder, a picture with a caption shows its
// caption's text from the folder's string table (captions.h).
//
//   manifestexport --out <file> [--data <folder>]
//
// The file is rewritten only when its text changes, so that nothing made from
// it is made again for nothing. Problems end it with exit code 1.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "captions.h"
#include "datanames.h"
#include "descriptions.h"
#include "game/content/manifest.h"

int main(int argc, char** argv) {
  std::string out, error;
  ManifestBuilder builder;
  TStringTable strings;
  for (const ManifestSource& source : GetManifestSources()) source.add(builder);
  bool ok = true;
  for (int i = 1; ok && i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) {
      ok = false;
      error = option + " needs a value";
    } else if (option == "--out") {
      out = argv[i + 1];
    } else if (option == "--data") {
      std::vector<AssetNeed> needs;
      ok = content::ReadDataFolderNames(argv[i + 1], needs, error);
      if (!ok) error = std::string(argv[i + 1]) + "/" + error;
      for (AssetNeed& need : needs) builder.Need(std::move(need));
      if (ok) ok = content::ReadStringTable(argv[i + 1], strings, error);
    } else {
      ok = false;
      error = "unknown option " + option;
    }
  }
  if (ok && out.empty()) {
    ok = false;
    error = "usage: manifestexport --out <file> [--data <folder>]";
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
  content::ApplyCaptions(needs, strings);
  for (AssetNeed& need : needs)
    if (need.kind == AssetKind::kPicture && need.look.empty()) need.look = "picture";
  const std::string text = FormatManifest(needs);
  std::string old;
  if (content::ReadTextFile(out, old) && old == text) return 0;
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
