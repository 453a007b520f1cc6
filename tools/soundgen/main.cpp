// soundgen <descriptions> <output folder>: writes every sound the description
// file lists below the output folder, then a stamp file ".soundgen".
#include <fstream>
#include <iostream>
#include <sstream>

#include "soundgen.h"

// Parses the whole description text before writing anything, so a bad line leaves the output
// folder as it was. Returns 2 for wrong usage and 1 when reading, parsing or writing a sound
// fails.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: soundgen <descriptions> <output folder>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "soundgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<soundgen::SoundSpec> specs;
  std::string error;
  if (!soundgen::ParseDescriptions(text.str(), specs, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  const std::string root = argv[2];
  for (const soundgen::SoundSpec& spec : specs) {
    // ParseSound refuses a line without a name, so file is not empty here and front() has a
    // character to read.
    if (spec.file.find("..") != std::string::npos || spec.file.front() == '/') {
      std::cerr << "soundgen: " << spec.file << ": names must stay inside the output folder\n";
      return 1;
    }
    if (!soundgen::WriteSound(spec, root + "/" + spec.file, error)) {
      std::cerr << "soundgen: " << error << "\n";
      return 1;
    }
  }
  // Reached only after every sound is written, so a failed run adds no new stamp.
  std::ofstream(root + "/.soundgen") << specs.size() << " sounds\n";
  return 0;
}
