// qzplace [--check] [--data <folder>] <table.csv>...: places the plain
// findable rows of the element tables given, in that order, and writes the
// positions into the files. With --check it writes nothing and fails when a
// file is not as the placement makes it. --data names the build's data
// folder, whose pictures give the rows their sizes and whose effect scripts
// what the visits' particle effects cover (run the build first); the effect
// tables an element table names with @effects are given among the files.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/threadnumber.h"
#include "tools/effectarea/effectarea.h"
#include "tools/placement/effectboxes.h"
#include "tools/placement/picturesizes.h"
#include "tools/placement/placement.h"

int main(int argc, char** argv) {
  RegisterThreadNumber();
  bool check = false;
  std::string data;
  std::vector<placement::TableText> tables;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--check")) {
      check = true;
      continue;
    }
    if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
      data = argv[++i];
      continue;
    }
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    tables.push_back({argv[i], text.str()});
  }
  if (tables.empty()) {
    std::fprintf(stderr, "usage: qzplace [--check] [--data <folder>] <table.csv>...\n");
    return 2;
  }
  std::vector<placement::TableText> placed = tables;
  std::string errors;
  const placement::SizeOf sizes = data.empty() ? placement::SizeOf() : placement::BuiltPictureSizes(data);
  std::string warnings;
  const placement::EffectAreaOf effects = data.empty() ? placement::EffectAreaOf() : placement::BuiltEffectBoxes(data);
  if (!placement::PlaceTables(placed, errors, sizes, &warnings, effects)) {
    std::fputs(errors.c_str(), stderr);
    return 1;
  }
  std::fputs(warnings.c_str(), stderr);
  int stale = 0;
  for (size_t i = 0; i < tables.size(); ++i) {
    if (placed[i].text == tables[i].text) continue;
    if (check) {
      std::fprintf(stderr, "%s: positions are not as placed; run qzplace on it\n", tables[i].path.c_str());
      ++stale;
      continue;
    }
    std::ofstream out(tables[i].path, std::ios::binary | std::ios::trunc);
    out << placed[i].text;
    if (!out) {
      std::fprintf(stderr, "%s: cannot be written\n", tables[i].path.c_str());
      return 2;
    }
  }
  return stale ? 1 : 0;
}
