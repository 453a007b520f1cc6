/*
 * Draws with toon shading, using a base texture, a ramp texture, a material and the effect's own
 * lights. Setters record the values, Apply hands them to the backend and ends in the base class,
 * and Save and Load carry the textures by file name beside the colours. Load goes through the
 * setters, so loaded values take the same path as those set by code.
 */
#include "core/render/toonshadingeffect.h"

#include "core/files/pathalias.h"
#include "core/proto/effect.pb.h"
#include "core/render/effectlights.h"
#include "core/render/protoconvert.h"
#include "core/render/rendererbackend.h"
#include "core/render/rendererdata.h"
#include "core/render/texture.h"

// The address of the static is the id, which makes it unique in the process; its value does not
// matter.
TClassId TToonShadingEffect::ClassId() {
  static const char id = 0;
  return &id;
}

TToonShadingEffect::TToonShadingEffect() {
  for (TLight& light : mLights) light.enabled = false;
  Set3dDefaults();
}

std::shared_ptr<TEffect> TToonShadingEffect::Clone() const {
  return std::shared_ptr<TEffect>(new TToonShadingEffect(*this));
}

// The shade mode and the other toon settings reach the backend before the base class's Apply,
// whose result is returned.
bool TToonShadingEffect::Apply(TRendererBackend& backend, TRendererData& state) {
  // The ramp is not made current the way the texture is, so it is loaded
  // here when nothing loaded it yet.
  if (mRampTexture && mRampTexture->GetLoadState() == kAssetNotLoaded) mRampTexture->EnsureLoaded();
  backend.SetRampTexture(mRampTexture);
  backend.SetTexture(state.SetTexture(mTexture));
  SetEffectLights(backend, state, mLights.data(), kOwnLights, kOwnLights);
  if (mUseAmbientColor) backend.SetAmbientColor(mAmbientColor);
  backend.SetMaterial(mMaterial);
  backend.SetShadeMode(kShadeToon);
  return TEffect::Apply(backend, state);
}

void TToonShadingEffect::SetTexture(const std::shared_ptr<TTexture>& texture) {
  // Compares pointers, so setting the same texture again does not mark the effect changed.
  if (mTexture != texture) {
    mTexture = texture;
    MarkChanged();
  }
}

void TToonShadingEffect::SetRampTexture(const std::shared_ptr<TTexture>& texture) {
  if (mRampTexture != texture) {
    mRampTexture = texture;
    MarkChanged();
  }
}

void TToonShadingEffect::SetLight(int index, const TLight& light) {
  // An index outside 0 to kOwnLights - 1 is ignored.
  if (index >= 0 && index < kOwnLights) Change(mLights[index], light);
}

void TToonShadingEffect::Save(VxProtoBuf::Effect& message) const {
  VxProtoBuf::ToonShadingEffect& part = *message.mutable_toon_shading_effect();
  // A missing texture leaves its field unset, which Load tells apart through has_texture.
  if (mTexture) part.set_texture(mTexture->GetFileName().CStr());
  if (mRampTexture) part.set_ramp_texture(mRampTexture->GetFileName().CStr());
  part.set_use_ambient_color(mUseAmbientColor);
  ToProto(mAmbientColor, *part.mutable_ambient_color());
  ToProto(mMaterial, *part.mutable_material());
  TEffect::Save(message);
}

void TToonShadingEffect::Load(const TString& path, const VxProtoBuf::Effect& message) {
  const VxProtoBuf::ToonShadingEffect& part = message.toon_shading_effect();
  // By the name as stored, not beside the model file; from the data only.
  const TString reader = "model " + path;
  // The name is checked before TTexture::Get sees it. An absent or refused name leaves the current
  // texture in place.
  if (part.has_texture() && IsDataPictureName(TString(part.texture()), reader))
    SetTexture(TTexture::Get(TString(part.texture())));
  if (part.has_ramp_texture() && IsDataPictureName(TString(part.ramp_texture()), reader))
    SetRampTexture(TTexture::Get(TString(part.ramp_texture())));
  SetUseAmbientColor(part.use_ambient_color());
  TColor ambient;
  FromProto(part.ambient_color(), ambient);
  SetAmbientColor(ambient);
  TMaterial material;
  FromProto(part.material(), material);
  SetMaterial(material);
  TEffect::Load(path, message);
}
