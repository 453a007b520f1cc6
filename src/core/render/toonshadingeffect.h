#pragma once
// TToonShadingEffect: cartoon shading through a colour ramp. Its texture and
// ramp texture are kept by name in files (loaded by the name as stored), with
// its material and ambient colour; its own lights are state only.
#include <array>

#include "core/render/effect.h"
#include "core/render/renderstate.h"

class TToonShadingEffect : public TEffect {
 public:
  static TClassId ClassId();
  static constexpr int kOwnLights = 3;

  // No textures, a zero material, no lights of its own; counter-clockwise
  // culling and the depth test and write on.
  TToonShadingEffect();

  TString GetClassName() const override { return "TToonShadingEffect"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TEffect::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  // The textures are shared.
  std::shared_ptr<TEffect> Clone() const override;
  // The ramp and the texture, up to three lights (its own enabled ones, then
  // the scene's), its ambient colour when it uses it (else the ambient
  // colour stays as it is), the material and toon shading, then the common
  // states; no texture filter or address modes. Returns true.
  bool Apply(TRendererBackend& backend, TRendererData& state) override;
  const std::shared_ptr<TTexture>& GetTexture() const override { return mTexture; }
  // The toon-shading part (a texture's name only when there is one), then
  // the abstract part. Loading leaves a texture whose name is absent as it is.
  void Save(VxProtoBuf::Effect& message) const override;
  void Load(const TString& path, const VxProtoBuf::Effect& message) override;

  // null: none.
  void SetTexture(const std::shared_ptr<TTexture>& texture);
  void SetRampTexture(const std::shared_ptr<TTexture>& texture);
  void SetMaterial(const TMaterial& material) { Change(mMaterial, material); }
  void SetAmbientColor(const TColor& color) { Change(mAmbientColor, color); }
  // false: the scene's ambient colour stays.
  void SetUseAmbientColor(bool use) { Change(mUseAmbientColor, use); }
  // Indices outside 0..kOwnLights-1 are ignored.
  void SetLight(int index, const TLight& light);

  const std::shared_ptr<TTexture>& GetRampTexture() const { return mRampTexture; }
  const TMaterial& GetMaterial() const { return mMaterial; }
  const TColor& GetAmbientColor() const { return mAmbientColor; }
  bool GetUseAmbientColor() const { return mUseAmbientColor; }
  const std::array<TLight, kOwnLights>& GetLights() const { return mLights; }

 protected:
  TToonShadingEffect(const TToonShadingEffect&) = default;

 private:
  std::shared_ptr<TTexture> mTexture;
  std::shared_ptr<TTexture> mRampTexture;
  std::array<TLight, kOwnLights> mLights;
  TMaterial mMaterial;
  bool mUseAmbientColor = false;
  TColor mAmbientColor;
};
