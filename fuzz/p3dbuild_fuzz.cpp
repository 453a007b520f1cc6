// Model files: the bytes parsed as a P3dFile (required fields or not), every
// mesh, skin, skeleton and skeletal animation built, then animations sampled
// at odd times, skeletons posed by them, skins deformed, all saved again.
#include <cstddef>
#include <cstdint>

#include "support/p3dexercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxProtoBuf::P3dFile file;
  if (!file.ParsePartialFromArray(data, static_cast<int>(size))) return 0;
  P3dItems items = BuildP3dItems(file, "fuzz/model");
  ExerciseP3dItems(items);
  return 0;
}
