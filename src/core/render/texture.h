#pragma once
// TTexture: the engine's drawable image, an asset that draws itself as a
// textured quad, reports its size, gives CPU access to its pixels, copies,
// clears and saves itself. The kinds (surface textures, proxies in atlas
// pages, animated textures) implement it; every kind shares the quad
// geometry of BuildQuad.
#include <cstdint>
#include <memory>

#include "core/assets/asset.h"
#include "core/base/mathtypes.h"
#include "core/render/drawtypes.h"

class TTextureData;

// Identities of the texture kinds the renderer tells apart; each kind's own
// ClassId answers the one here (TSurfaceTexture::ClassId returns
// SurfaceTextureClassId()), so the renderer can test for them through
// IsKindOf before and without knowing the kinds.
TClassId SurfaceTextureClassId();
TClassId ProxyTextureClassId();
TClassId AnimatedTextureClassId();

class TTexture : public TAsset {
 public:
  static TClassId ClassId();

  // The texture registered under exactly this name; null when there is none
  // or the asset there is another kind. FindAsTexture is the same lookup.
  static std::shared_ptr<TTexture> Find(const TString& name);
  static std::shared_ptr<TTexture> FindAsTexture(const TString& name);
  // Find, else a new surface texture for the image file the name stands for,
  // queued for loading; null when no file matches.
  static std::shared_ptr<TTexture> Get(const TString& name);
  // A colour image with the alpha of a separate mask image.
  static std::shared_ptr<TTexture> GetWithMask(const TString& image, const TString& mask, bool loadNow);
  // A blank texture under a generated name; kind 1 is a render target, 2
  // dynamic, 3 slow, 4 keeps its pixels, 5 keeps them and is dynamic. Null
  // when a device exists and refuses it.
  static std::shared_ptr<TTexture> Create(int width, int height, bool hasAlpha, int kind);

  // The largest image side that loads as a drawable texture.
  static int GetMaxSize() { return 2048; }
  // Mirroring swaps corners inside the picture's box for every draw.
  static void SetNoFlipCenter();
  static bool IsNoFlipCenter();

  TString GetClassName() const override { return "TTexture"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }

  virtual void Draw(const TDrawParams& params) = 0;
  // Inside a 2D block only: draws at (x, y) with the alpha, scale, rotation
  // (radians) and flags, in white, whole.
  virtual void DrawAt(float x, float y, float alpha, float scale, float rotation, int32_t flags);
  // Copies a rectangle (the whole image when null) into the destination at
  // (x, y); false when nothing can be copied.
  virtual bool CopyTo(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) = 0;
  // Engine pixels of level 0, pitch in pixels; modes TLockMode.
  virtual bool Lock(uint32_t** pixels, int* pitch, int mode) = 0;
  virtual void Unlock() = 0;
  virtual bool IsLocked() const { return false; }
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual TString GetFileName() = 0;
  virtual bool IsSlow() = 0;
  virtual bool IsRenderTarget() = 0;
  virtual bool HasAlpha() = 0;
  virtual void Clear() = 0;
  // ".jpg" or ".png"; quality 0..1 (JPEG only).
  virtual bool Save(const TString& fileName, float quality) = 0;
  // The quad's four corners (transformed by the parameters) and, when asked,
  // the texture coordinates of its top-left and bottom-right corners.
  virtual void BuildQuad(const TDrawParams& params, TVec2 corners[4], TVec2* texCoords);
  // Offset u, offset v, scale u, scale v mapping the quad's coordinates into
  // the device texture that is really bound (an atlas page, a padded
  // texture); false when none is needed.
  virtual bool GetTexCoordTransform(float transform[4], bool* rotated) = 0;

  // What the renderer needs of the kinds, answered by the kind that has it:
  // the device data of a surface texture, the atlas page of a proxy, the
  // current frame of an animated texture. Empty for the others.
  virtual TTextureData* GetTextureData() { return nullptr; }
  virtual std::shared_ptr<TTexture> GetPageTexture() { return nullptr; }
  virtual std::shared_ptr<TTexture> GetCurrentFrameTexture() { return nullptr; }
};

// The asset as a texture; null for a null asset or another kind.
std::shared_ptr<TTexture> CastToTexture(const std::shared_ptr<TAsset>& asset);

// Enters the image extensions ("jpg", "png", "jp2", "pvr") as texture kinds
// of the asset manager (TTexture::Get).
void RegisterTextureAssetKinds();
