#pragma once
// One pending effect of a scene reaction: played at once, or after the scene
// puzzle that the same reaction opened.
#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

struct EffectRequest {
  TString effect;  // effect script
  TVec2 point;
  bool playNow = false;
  bool deferred = false;
};
