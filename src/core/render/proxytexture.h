#pragma once
// TProxyTexture: one source image that an atlas build copied into a
// rectangle of a page, registered under the source's name so that whoever
// asks for that picture draws the part of the shared page instead. The image
// may lie turned a quarter turn in the page (its width along the page's y
// axis); the proxy turns it back. It has no pixels of its own: no lock, copy,
// clear or save, and nothing to do on a device reset (the atlas restores the
// page).
#include <memory>

#include "core/render/texture.h"

class TProxyTexture : public TTexture {
 public:
  static TClassId ClassId() { return ProxyTextureClassId(); }

  // Registered (with short names) under the name and made loaded; null
  // without a page.
  static std::shared_ptr<TTexture> Create(const TString& name, const TRect& rect,
                                          const std::shared_ptr<TTexture>& page, bool rotated);

  TString GetClassName() const override { return "TProxyTexture"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TTexture::IsKindOf(id); }
  bool CheckKindOf(TClassId id) const override { return IsKindOf(id); }

  // Draws the page's rectangle, turned back when stored turned.
  void Draw(const TDrawParams& params) override;
  bool CopyTo(int, int, const TRect*, const std::shared_ptr<TTexture>&) override { return false; }
  bool Lock(uint32_t**, int*, int) override { return false; }
  void Unlock() override {}
  // The image's own size.
  int GetWidth() override { return mRotated ? mRect.GetHeight() : mRect.GetWidth(); }
  int GetHeight() override { return mRotated ? mRect.GetWidth() : mRect.GetHeight(); }
  TString GetFileName() override { return mName; }
  bool IsSlow() override { return mPage->IsSlow(); }
  bool IsRenderTarget() override { return mPage->IsRenderTarget(); }
  bool HasAlpha() override { return mPage->HasAlpha(); }
  void Clear() override {}
  bool Save(const TString&, float) override { return false; }
  void BuildQuad(const TDrawParams& params, TVec2 corners[4], TVec2* texCoords) override;
  // The page rectangle in page texture coordinates, and the turn.
  bool GetTexCoordTransform(float transform[4], bool* rotated) override;
  std::shared_ptr<TTexture> GetPageTexture() override { return mPage; }

  virtual TPoint GetDeviceSize() { return TPoint(); }
  virtual void OnLoaded() {}

  const TRect& GetRect() const { return mRect; }
  bool IsRotated() const { return mRotated; }

 private:
  std::shared_ptr<TTexture> mPage;
  float mTexCoords[4] = {0, 0, 0, 0};
  TRect mRect;
  bool mRotated = false;
  TString mName;
};
