#pragma once
// TSurfaceTexture: the texture of one image file (PNG, JPEG, JPEG-2000; PVR
// names are recognised and refused) or a blank texture made in code (render
// targets, scratch pictures, atlas pages). Its device side is a texture data
// object made by the platform. A texture made for an image name is registered
// under the name's texture key (GetTextureKey: the options its load reads,
// nothing else), which is also its file name; one with a separate mask under
// that key of the image name, "?mask=" and the mask name; a blank one under
// "<address>:tex:r".
//
// What a texture holds counts against the memory cap of the script state
// whose call made it, for as long as it lives (core/base/memorycharge.h).
//
// Size, flag and drawing queries load the texture first when it is not
// loaded yet (on the main thread that waits for the loader thread).
#include <memory>

#include "core/base/memorycharge.h"
#include "core/base/mutex.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"

class TSurfaceTexture : public TTexture {
 public:
  static TClassId ClassId() { return SurfaceTextureClassId(); }

  // The texture of an image name: the one registered under exactly the name
  // or under its texture key, or a new one queued for loading (urgent: as
  // the next job). "noqueue" among the options: a new texture each time,
  // neither registered nor queued, loaded when first used. Null when no
  // image file matches, or when an urgent load already failed.
  static std::shared_ptr<TTexture> Get(const TString& name, bool urgent);
  // Null unless both files exist; loadNow loads at once (null when that
  // fails), otherwise it loads when first used.
  static std::shared_ptr<TTexture> GetWithMask(const TString& image, const TString& mask, bool loadNow);
  // A blank texture, loaded at once. kind: 1 render target, 2 dynamic, 3
  // slow, 4 keep pixels, 5 keep pixels and dynamic, else plain. A render
  // target is not cleared. Null when a device exists and refuses it.
  static std::shared_ptr<TTexture> Create(int width, int height, bool hasAlpha, int kind, bool unregistered);
  // A new texture in a shared pointer, registered under the name (or its
  // generated name when the name is empty) unless unregistered.
  static std::shared_ptr<TSurfaceTexture> Make(const TString& name, bool unregistered);
  // The image file an image name stands for, options appended; empty when none.
  static TString FindImageFile(const TString& name);

  TSurfaceTexture();
  ~TSurfaceTexture() override;

  std::shared_ptr<TTexture> GetShared() { return std::static_pointer_cast<TTexture>(TAsset::GetShared()); }

  TString GetClassName() const override { return "TSurfaceTexture"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TTexture::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }

  void ReleaseDeviceObjects() override;
  // Blank and kept-pixel textures come back at once; file textures are queued
  // to load their file again.
  void RestoreDeviceObjects() override;
  bool Load() override;
  // The file's decoding, ahead of the load.
  bool CanPrepare() const override;
  void Prepare() override;
  void DropPreparation() override;

  void Draw(const TDrawParams& params) override;
  bool CopyTo(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) override;
  // Holds the renderer's lock until Unlock. A render target locks only
  // read-only (mode 1).
  bool Lock(uint32_t** pixels, int* pitch, int mode) override;
  void Unlock() override;
  bool IsLocked() const override;
  int GetWidth() override;
  int GetHeight() override;
  TString GetFileName() override;
  bool IsSlow() override;
  bool IsRenderTarget() override;
  bool HasAlpha() override;
  void Clear() override;
  bool Save(const TString& fileName, float quality) override;
  bool GetTexCoordTransform(float transform[4], bool* rotated) override;
  TTextureData* GetTextureData() override { return mData.get(); }

  virtual TPoint GetDeviceSize();
  // Called after a successful load or creation.
  virtual void OnLoaded() {}

 private:
  void LoadIfNeeded();
  // The texture-coordinate scale follows the image and device sizes.
  void UpdateTexCoordScale();
  // The charge follows what the texture data holds now.
  void UpdateCharge();
  TString GeneratedName() const;

  std::unique_ptr<TTextureData> mData;
  // The account current when the texture was made (null: the engine's own),
  // charged from whichever thread loads it.
  std::shared_ptr<TMemoryAccount> mAccount;
  TMemoryCharge mCharge;
  bool mLocked = false;
  TMutex* mLockMutex = nullptr;  // the renderer's, held from Lock to Unlock
};
