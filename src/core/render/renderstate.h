#pragma once
// The render state the back end keeps three times over: what callers want
// for the next draw, what it last sent to the device, and the scene's
// ambient colour and lights. A reset state differs from every real request,
// so each field is sent again.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/mathtypes.h"

class TTexture;

struct TLight {
  enum Type : int32_t { kDirectional = 0, kPoint = 1, kSpot = 2 };
  int32_t type = kDirectional;
  TColor diffuse{1, 1, 1, 0};
  TColor specular;
  TColor ambient;
  TVec3 position;
  TVec3 direction{0, 0, 1};
  float range;  // the largest range the device accepts
  float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
  float theta = 0, phi = 0;
  bool enabled = true;

  TLight();
  bool operator==(const TLight& o) const;
  bool operator!=(const TLight& o) const { return !(*this == o); }
};

struct TMaterial {
  TColor diffuse, ambient, specular, emissive;
  float power = 0;
  bool operator==(const TMaterial& o) const;
  bool operator!=(const TMaterial& o) const { return !(*this == o); }
};

// Numbers of the state's fields. -1 (2 for the switches) means unset.
enum TShadeMode : int32_t { kShadeFlat = 1, kShadeGouraud = 2, kShadeToon = 3, kShadeWireframe = 4 };
enum TCullMode : int32_t { kCullNone = 1, kCullClockwise = 2, kCullCounterClockwise = 3 };
enum TAddressMode : int32_t { kAddressWrap = 1, kAddressMirror = 2 };  // anything else clamps
constexpr int32_t kSwitchUnset = 2;
constexpr int kAddressSamplers = 8;

struct TRenderState {
  int32_t shadeMode = -1;
  int32_t blendMode = -1;      // 0..6
  int32_t textureFilter = -1;  // 0 point, 1 linear
  int32_t address[kAddressSamplers][2];  // (U, V) per sampler
  int32_t cullMode = -1;
  std::shared_ptr<TTexture> texture;       // what the next draw samples
  std::shared_ptr<TTexture> boundTexture;  // applied state only: what stage 0 holds
  int32_t depthWrite = kSwitchUnset, depthTest = kSwitchUnset;
  int32_t colorWrite = kSwitchUnset, alphaWrite = kSwitchUnset;
  int32_t alphaTest = -1;  // threshold in the low byte; 0 no test
  std::shared_ptr<TTexture> rampTexture;
  std::vector<TLight> lights;
  TColor ambient;
  TMaterial material;

  TRenderState() { Reset(); }
  void Reset();
};
