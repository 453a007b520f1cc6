// animgen <description.txt> <output folder> <base name>
// Writes <output folder>/<base name>.xml and <base name>_strip.png.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "animgen.h"

// Exits with 2 for a wrong argument count and 1 when reading, parsing or generating fails, so a
// calling script can tell them apart.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: animgen <description.txt> <output folder> <base name>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "animgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  animgen::Spec spec;
  std::string error;
  if (!animgen::ParseSpec(text.str(), spec, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  // Passing an error code keeps a failure here from throwing; the run goes on to Generate either
  // way.
  std::error_code ignored;
  std::filesystem::create_directories(argv[2], ignored);
  if (!animgen::Generate(spec, argv[2], argv[3], error)) {
    std::cerr << "animgen: " << error << "\n";
    return 1;
  }
  return 0;
}
