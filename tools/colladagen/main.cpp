// colladagen: writes one generated Collada document (colladagen.h).
//   colladagen tube <file> [--around N] [--rings N]
//   colladagen materials <file> [--patches N] [--rows N] [--size N] [--textured-every N]
//   colladagen character <file> [--vertices N] [--joints N] [--influences MIN MAX] [--keys N] [--seconds S]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "colladagen.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: colladagen tube|materials|character <file> [options]\n"
               "  tube:      --around N --rings N\n"
               "  materials: --patches N --rows N --size N --textured-every N\n"
               "  character: --vertices N --joints N --influences MIN MAX --keys N --seconds S\n");
  return 2;
}

bool Number(int argc, char** argv, int& at, int& value) {
  if (at + 1 >= argc) return false;
  char* end = nullptr;
  const long read = std::strtol(argv[++at], &end, 10);
  if (!end || *end || read < 0 || read > 10000000) return false;
  value = int(read);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string kind = argv[1], file = argv[2];
  colladagen::TubeSpec tube;
  colladagen::MaterialSpec materials;
  colladagen::CharacterSpec character;
  for (int at = 3; at < argc; ++at) {
    const std::string option = argv[at];
    bool ok = false;
    if (option == "--around") ok = Number(argc, argv, at, tube.around);
    if (option == "--rings") ok = Number(argc, argv, at, tube.rings);
    if (option == "--patches") ok = Number(argc, argv, at, materials.patches);
    if (option == "--rows") ok = Number(argc, argv, at, materials.rows);
    if (option == "--size") ok = Number(argc, argv, at, materials.size);
    if (option == "--textured-every") ok = Number(argc, argv, at, materials.texturedEvery);
    if (option == "--vertices") ok = Number(argc, argv, at, character.vertices);
    if (option == "--joints") ok = Number(argc, argv, at, character.joints);
    if (option == "--keys") ok = Number(argc, argv, at, character.keys);
    if (option == "--influences")
      ok = Number(argc, argv, at, character.minInfluences) && Number(argc, argv, at, character.maxInfluences) &&
           character.minInfluences >= 1 && character.minInfluences <= character.maxInfluences;
    if (option == "--seconds" && at + 1 < argc) {
      character.seconds = std::strtof(argv[++at], nullptr);
      ok = character.seconds > 0;
    }
    if (!ok) {
      std::fprintf(stderr, "colladagen: bad option %s\n", option.c_str());
      return Usage();
    }
  }
  if (tube.around < 3 || tube.rings < 2 || materials.patches < 1 || materials.rows < 1 || materials.size < 1 ||
      character.keys < 1)
    return Usage();

  std::string text;
  if (kind == "tube")
    text = colladagen::TubeDocument(tube);
  else if (kind == "materials")
    text = colladagen::MaterialDocument(materials);
  else if (kind == "character")
    text = colladagen::CharacterDocument(character);
  else
    return Usage();

  // Written beside and renamed, so a stopped build leaves no half document.
  const std::string partial = file + ".part";
  std::ofstream out(partial, std::ios::binary);
  out.write(text.data(), std::streamsize(text.size()));
  out.close();
  if (!out || std::rename(partial.c_str(), file.c_str()) != 0) {
    std::fprintf(stderr, "colladagen: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}
