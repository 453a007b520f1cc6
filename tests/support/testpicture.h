#pragma once
// A picture of a given size for window tests: a texture registered in the
// asset manager under a name (so TTexture::Get finds it) that records the
// parameters of its draws. The caller keeps the returned pointer: the
// manager holds only a weak reference.
#include <memory>
#include <string>

#include "core/assets/assetmanager.h"
#include "core/render/texture.h"

class TestPicture : public TTexture {
 public:
  TestPicture(int width, int height, bool alpha) : mWidth(width), mHeight(height), mAlpha(alpha) {
    SetLoadState(kAssetLoaded);
  }
  static std::shared_ptr<TestPicture> Register(TAssetManager& manager, const std::string& name, int width,
                                               int height, bool alpha) {
    auto picture = std::make_shared<TestPicture>(width, height, alpha);
    manager.RegisterAsset(TString(name), picture, false);
    return picture;
  }
  void Draw(const TDrawParams& params) override {
    ++draws;
    last = params;
  }
  bool CopyTo(int, int, const TRect*, const std::shared_ptr<TTexture>&) override { return false; }
  bool Lock(uint32_t**, int*, int) override { return false; }
  void Unlock() override {}
  int GetWidth() override { return mWidth; }
  int GetHeight() override { return mHeight; }
  TString GetFileName() override { return "picture"; }
  bool IsSlow() override { return false; }
  bool IsRenderTarget() override { return false; }
  bool HasAlpha() override { return mAlpha; }
  void Clear() override {}
  bool Save(const TString&, float) override { return false; }
  bool GetTexCoordTransform(float*, bool* rotated) override {
    *rotated = false;
    return false;
  }

  int draws = 0;
  TDrawParams last;

 private:
  int mWidth, mHeight;
  bool mAlpha;
};
