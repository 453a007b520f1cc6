#pragma once
// What a scene's particle effect covers of the 800 x 600 game area: the
// effect script run on a stepped clock, its particles laid on the area as
// the 2D particle renderer draws them, and the pixels they lie on in a good
// share of the frames. A flame burning in one place covers its place; fine
// dust drifting over the whole scene covers no pixel for long, and so
// nothing. The placement keeps the objects to find clear of it, and the
// cover check holds every visit to that.
#include <cstdint>
#include <string>
#include <vector>

namespace effectarea {

inline constexpr int kAreaWidth = 800, kAreaHeight = 600;

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
};

struct Coverage {
  // kAreaWidth x kAreaHeight bytes, 1 where the effect lies in at least the
  // share of the frames.
  std::vector<uint8_t> mask;
  // The bounding boxes of its connected parts.
  std::vector<Box> boxes;
};

struct Options {
  // Runs from as many seeds: where a particle only happens to drift, one
  // run may leave it long; over several the place an effect keeps stands out.
  int runs = 8;
  int warmupMs = 2000;  // before it settles
  int sampleMs = 6000;  // the frames each run is watched for
  int stepMs = 16;
  float share = 0.25f;    // of the frames a pixel must be covered in
  float minAlpha = 0.2f;  // a particle fainter than this is not seen
};

// Runs dataFolder's effect script (named as a table names it,
// "effects/x.lua") with the effect's place at (x, y), as an effect sprite
// there runs it. False with the reason when the script does not run.
bool Measure(const std::string& dataFolder, const std::string& script, int x, int y, Coverage& coverage,
             std::string& error, const Options& options = {});

}  // namespace effectarea
