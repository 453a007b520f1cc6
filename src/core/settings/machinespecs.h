#pragma once
// The machine description of the setting "specs": an XML text whose root is
// "specs", each child one fact about the machine. The system's facts are read
// in-process; the graphics facts come from the graphics device once one exists.
#include <cstdint>

#include "core/base/tstring.h"

struct TGraphicsSpecs {
  int maxTextureWidth = 0;
  int maxTextureHeight = 0;
  uint32_t pixelShaderVersion = 0;   // in the 0xFFFFmmnn form of shader versions
  uint32_t vertexShaderVersion = 0;
  int maxSimultaneousTextures = 0;
  int maxPrimitiveCount = 0;
  TString cardName;       // the renderer string
  TString manufacturer;   // the vendor string
  TString driverVersion;  // the version string
};

// Called by the graphics layer when its device is made (read once then, so
// the description never needs a current context); cleared when it goes.
void SetGraphicsSpecs(const TGraphicsSpecs& specs);
void ClearGraphicsSpecs();

// The description now; elements without a value are left out.
TString BuildMachineDescription();
