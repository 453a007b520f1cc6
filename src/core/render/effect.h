#pragma once
// Effects: how a draw's vertices reach the device. TEffect carries the blend,
// cull, write and depth states of one pass and a chain of further passes;
// TBasicEffect adds a texture with its filter and address modes; T2dEffect is
// the renderer's default 2D effect. The 3D effects (effect3d.h,
// toonshadingeffect.h, inkingeffect.h) derive from these.
//
// Effects are stored in the model files' Effect message, one part per class
// level (effectmessage.cpp): Save fills the parts of the class and its bases,
// Load reads them back, and Create builds the class that the parts present
// ask for.
#include <cstdint>
#include <memory>

#include "core/assets/asset.h"
#include "core/render/drawtypes.h"

class TRendererBackend;
struct TRendererData;
class TTexture;
namespace VxProtoBuf {
class Effect;
}

// A mode a file could not name (blend, cull, shade, filter, address). It
// stays in the effect, but applying it leaves the device's state as it was.
constexpr int32_t kStateUnknown = -1;

class TEffect : public std::enable_shared_from_this<TEffect> {
 public:
  static TClassId ClassId();
  // The effect an Effect message describes, loaded from it; null when the
  // message asks for no effect or for one that cannot be built. path: the
  // file the message came from (textures are looked for beside it).
  static std::shared_ptr<TEffect> Create(const TString& path, const VxProtoBuf::Effect& message);

  TEffect() = default;
  virtual ~TEffect() = default;
  TEffect& operator=(const TEffect&) = delete;

  virtual TString GetClassName() const { return "TEffect"; }
  virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
  virtual bool CheckKindOf(TClassId id) const { return IsKindOf(id); }
  // A copy of every field; the texture and the next pass are shared.
  virtual std::shared_ptr<TEffect> Clone() const;

  // Writes the pass's states into the back end's wanted state (an unknown
  // mode is not written). true: the renderer batches the vertices itself;
  // false: DrawVertices draws them.
  virtual bool Apply(TRendererBackend& backend, TRendererData& state);
  virtual void DrawVertices(TRendererData& state, int type, const TVertexSet& set, const uint16_t* indices,
                            int indexCount);
  // true once after any setting changed (the mark is cleared), else the next
  // pass's answer.
  bool HasChanged() {
    if (mChanged) {
      mChanged = false;
      return true;
    }
    return mNextPass && mNextPass->HasChanged();
  }
  // The texture the pass draws with; empty here.
  virtual const std::shared_ptr<TTexture>& GetTexture() const;
  // Cull mode 3, depth test and depth write on.
  virtual void Set3dDefaults();
  // Fills the message's parts of this class and its bases, and the next pass.
  virtual void Save(VxProtoBuf::Effect& message) const;
  // Reads the same parts back; a next pass is built with Create and chained.
  virtual void Load(const TString& path, const VxProtoBuf::Effect& message);

  // Blend modes 0..6; modes 1 and 5 switch the alpha test off (threshold 0),
  // every other mode sets threshold 1.
  void SetBlendMode(int32_t mode);
  void SetCullMode(int32_t mode) { Change(mCullMode, mode); }
  void SetColorWrite(bool on) { Change(mColorWrite, on); }
  void SetAlphaWrite(bool on) { Change(mAlphaWrite, on); }
  void SetDepthTest(bool on) { Change(mDepthTest, on); }
  void SetDepthWrite(bool on) { Change(mDepthWrite, on); }
  void SetAlphaTestThreshold(uint8_t threshold) { Change(mAlphaTestThreshold, threshold); }
  // A different pass marks a change; the same one again changes nothing.
  void SetNextPass(std::shared_ptr<TEffect> next) {
    if (next == mNextPass) return;
    mNextPass = std::move(next);
    mChanged = true;
  }
  void MarkChanged() { mChanged = true; }

  int32_t GetBlendMode() const { return mBlendMode; }
  int32_t GetCullMode() const { return mCullMode; }
  bool GetColorWrite() const { return mColorWrite; }
  bool GetAlphaWrite() const { return mAlphaWrite; }
  bool GetDepthTest() const { return mDepthTest; }
  bool GetDepthWrite() const { return mDepthWrite; }
  uint8_t GetAlphaTestThreshold() const { return mAlphaTestThreshold; }
  TEffect* GetNextPass() const { return mNextPass.get(); }

 protected:
  TEffect(const TEffect&) = default;

  template <typename T, typename V>
  void Change(T& field, V value) {
    if (field != static_cast<T>(value)) {
      field = static_cast<T>(value);
      mChanged = true;
    }
  }

 private:
  int32_t mBlendMode = 0;
  int32_t mCullMode = 1;
  bool mColorWrite = true;
  bool mAlphaWrite = true;
  bool mDepthTest = false;
  bool mDepthWrite = false;
  uint8_t mAlphaTestThreshold = 1;
  bool mChanged = false;
  std::shared_ptr<TEffect> mNextPass;
};

class TBasicEffect : public TEffect {
 public:
  static TClassId ClassId();

  TBasicEffect() = default;

  TString GetClassName() const override { return "TBasicEffect"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TEffect::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  std::shared_ptr<TEffect> Clone() const override;
  // Writes the filter and stage-0 address modes, then TEffect's states; an
  // unknown address mode keeps the one wanted before.
  bool Apply(TRendererBackend& backend, TRendererData& state) override;
  const std::shared_ptr<TTexture>& GetTexture() const override { return mTexture; }
  // null draws untextured.
  void SetTexture(const std::shared_ptr<TTexture>& texture) {
    if (mTexture.get() != texture.get()) mTexture = texture;
  }
  void SetTextureFilter(int32_t filter) { Change(mTextureFilter, filter); }
  void SetTextureAddress(int32_t u, int32_t v) {
    Change(mAddressU, u);
    Change(mAddressV, v);
  }
  int32_t GetTextureFilter() const { return mTextureFilter; }
  int32_t GetAddressU() const { return mAddressU; }
  int32_t GetAddressV() const { return mAddressV; }
  // Address modes U and V wrap, then TEffect's defaults; the filter stays.
  void Set3dDefaults() override;
  void Save(VxProtoBuf::Effect& message) const override;
  void Load(const TString& path, const VxProtoBuf::Effect& message) override;

 protected:
  TBasicEffect(const TBasicEffect&) = default;

 private:
  std::shared_ptr<TTexture> mTexture;
  int32_t mTextureFilter = 1;
  int32_t mAddressU = 0;
  int32_t mAddressV = 0;
};

// The renderer's default 2D effect: a basic effect that adds nothing.
class T2dEffect : public TBasicEffect {
 public:
  static TClassId ClassId();
  static std::shared_ptr<TEffect> Create();

  T2dEffect() = default;

  TString GetClassName() const override { return "T2dEffect"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TBasicEffect::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }
  std::shared_ptr<TEffect> Clone() const override;
  // As TBasicEffect, and marks the message's 2D part present.
  void Save(VxProtoBuf::Effect& message) const override;

 protected:
  T2dEffect(const T2dEffect&) = default;
};
