/*
 * Applies, stores and reloads the lit 3D state that sits on top of the basic effect. Apply, Save
 * and Load run the base version first and then add their own part, so the texture and the next
 * pass are dealt with below this class. Load goes through the setters, so a value that differs
 * marks the effect as changed. A shade mode without a counterpart turns into unknown in both
 * directions, and Apply then leaves the device's shade mode alone.
 */
#include "core/render/effect3d.h"

#include "core/proto/effect.pb.h"
#include "core/render/effectlights.h"
#include "core/render/protoconvert.h"
#include "core/render/rendererbackend.h"
#include "core/render/rendererdata.h"

namespace {

VxProtoBuf::ShadeMode ShadeModeToMessage(int32_t mode) {
  switch (mode) {
    case kShadeFlat:
      return VxProtoBuf::SHADE_FLAT;
    case kShadeGouraud:
      return VxProtoBuf::SHADE_GOURAUD;
    default:
      return VxProtoBuf::SHADE_UNKNOWN;
  }
}

int32_t ShadeModeFromMessage(VxProtoBuf::ShadeMode mode) {
  switch (mode) {
    case VxProtoBuf::SHADE_FLAT:
      return kShadeFlat;
    case VxProtoBuf::SHADE_GOURAUD:
      return kShadeGouraud;
    default:
      return -1;
  }
}

}  // namespace

TClassId T3dEffect::ClassId() {
  static const char id = 0;
  return &id;
}

T3dEffect::T3dEffect() {
  for (TLight& light : mLights) light.enabled = false;
  // Inside a constructor a virtual call stops at the level being built, so this runs
  // TBasicEffect's version even when a derived effect is under construction.
  Set3dDefaults();
}

std::shared_ptr<TEffect> T3dEffect::Clone() const { return std::shared_ptr<TEffect>(new T3dEffect(*this)); }

bool T3dEffect::Apply(TRendererBackend& backend, TRendererData& state) {
  const bool draw = TBasicEffect::Apply(backend, state);
  backend.SetMaterial(mMaterial);
  if (mShadeMode != kStateUnknown) backend.SetShadeMode(mShadeMode);
  // Written in both cases, so the ambient colour of an earlier draw cannot linger.
  backend.SetAmbientColor(mUseAmbientColor ? mAmbientColor : state.sceneState.ambient);
  // The first kOwnLights is the array's length, the second the cap on all lights: with three own
  // lights enabled, one scene light still fits.
  SetEffectLights(backend, state, mLights.data(), kOwnLights, kOwnLights);
  return draw;
}

void T3dEffect::SetLight(int index, const TLight& light) {
  if (index >= 0 && index < kOwnLights) Change(mLights[index], light);
}

void T3dEffect::Save(VxProtoBuf::Effect& message) const {
  TBasicEffect::Save(message);
  VxProtoBuf::Effect3d& part = *message.mutable_effect_3d();
  ToProto(mMaterial, *part.mutable_material());
  part.set_use_ambient_color(mUseAmbientColor);
  part.set_shade_mode(ShadeModeToMessage(mShadeMode));
  ToProto(mAmbientColor, *part.mutable_ambient_color());
}

void T3dEffect::Load(const TString& path, const VxProtoBuf::Effect& message) {
  TBasicEffect::Load(path, message);
  // An absent part reads its defaults, as the message's own accessors give
  // them.
  const VxProtoBuf::Effect3d& part = message.effect_3d();
  TMaterial material;
  FromProto(part.material(), material);
  SetMaterial(material);
  SetUseAmbientColor(part.use_ambient_color());
  SetShadeMode(ShadeModeFromMessage(part.shade_mode()));
  TColor ambient;
  FromProto(part.ambient_color(), ambient);
  SetAmbientColor(ambient);
}
