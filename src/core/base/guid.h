#pragma once
#include <cstdint>

struct TGuid {
  uint8_t bytes[16] = {};
};

// Fills the record with a new random GUID; false when no randomness was had.
bool CreateGuid(TGuid& guid);
