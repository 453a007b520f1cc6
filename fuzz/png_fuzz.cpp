// PNG files as textures load them, with masks and options (support/imagefuzz.h).
#include "support/imagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzimage::Run(data, size, ".png"); }
