#pragma once
// Where an entity's click mask lies in the mask arena. The arena counts its
// resets; a mask loaded before the last reset no longer counts as loaded, so
// nothing reads another mask's bytes through an old place.
#include <cstdint>

struct C_MaskRef {
  uint32_t generation = 0;  // 0: no mask
  int32_t offset = 0;
  int32_t width = 0;
  int32_t height = 0;
};
