// Writes the Ogg Vorbis seeds of the oggreader fuzz target into the folder
// given: short sounds of each kind the engine plays.
#include <iostream>
#include <string>

#include "soundgen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: oggreader_seeds <folder>\n";
    return 2;
  }
  const char* lines[] = {
      "mono22k.ogg rate=22050 channels=1 quality=0 : chirp 400 1600 0.15 0.5",
      "stereo44k.ogg rate=44100 channels=2 quality=0.1 : tone 440 0.1 0.4 left ; tone 660 0.1 0.4 right",
      "silence8k.ogg rate=8000 channels=1 quality=-0.1 : silence 0.05",
      "three.ogg rate=16000 channels=3 quality=0 : tone 300 0.05 0.3",
  };
  for (const char* line : lines) {
    soundgen::SoundSpec spec;
    std::string error;
    if (!soundgen::ParseSound(line, spec, error) || !soundgen::WriteSound(spec, std::string(argv[1]) + "/" + spec.file, error)) {
      std::cerr << "oggreader_seeds: " << error << "\n";
      return 1;
    }
  }
  return 0;
}
