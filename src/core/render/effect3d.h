#pragma once
// T3dEffect: textured, lit 3D drawing with a material, a shade mode and an
// optional ambient colour of its own. Built from an Effect message's 3D part
// (and its basic and abstract parts); the Collada importer makes them too.
//
// Its own lights are state (copied by Clone) but are not stored in files.
#include <array>

#include "core/render/effect.h"
#include "core/render/renderstate.h"

class T3dEffect : public TBasicEffect {
 public:
  static TClassId ClassId();
  static constexpr int kOwnLights = 4;

  // Gouraud shading, a zero material, no lights of its own; wrapped texture
  // addressing, counter-clockwise culling and the depth test and write on.
  T3dEffect();

  TString GetClassName() const override { return "T3dEffect"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TBasicEffect::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  std::shared_ptr<TEffect> Clone() const override;
  // The basic effect's states, then the material, the shade mode, the
  // ambient colour (its own when it uses it, else the scene's) and up to
  // four lights: its own enabled ones, then the scene's. Returns true.
  bool Apply(TRendererBackend& backend, TRendererData& state) override;
  // The basic and abstract parts, then the 3D part: material, the ambient
  // colour and whether it is used, and the shade mode (1 flat, 2 Gouraud;
  // anything else is stored as unknown and reads back as -1).
  void Save(VxProtoBuf::Effect& message) const override;
  void Load(const TString& path, const VxProtoBuf::Effect& message) override;

  void SetShadeMode(int32_t mode) { Change(mShadeMode, mode); }
  void SetMaterial(const TMaterial& material) { Change(mMaterial, material); }
  void SetAmbientColor(const TColor& color) { Change(mAmbientColor, color); }
  // false: the scene's ambient colour stays.
  void SetUseAmbientColor(bool use) { Change(mUseAmbientColor, use); }
  // Indices outside 0..kOwnLights-1 are ignored.
  void SetLight(int index, const TLight& light);

  int32_t GetShadeMode() const { return mShadeMode; }
  const TMaterial& GetMaterial() const { return mMaterial; }
  const TColor& GetAmbientColor() const { return mAmbientColor; }
  bool GetUseAmbientColor() const { return mUseAmbientColor; }
  const std::array<TLight, kOwnLights>& GetLights() const { return mLights; }

 protected:
  T3dEffect(const T3dEffect&) = default;

 private:
  TMaterial mMaterial;
  std::array<TLight, kOwnLights> mLights;
  TColor mAmbientColor;
  bool mUseAmbientColor = false;
  int32_t mShadeMode = kShadeGouraud;
};
