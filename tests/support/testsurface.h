#pragma once
// A surface texture for tests and benchmarks of the renderer: a picture of a
// given size held in the platform's texture data (CreateTextureData), drawn
// as a quad through the renderer's 2D effect. It stands in for the engine's
// surface textures, which build on the same texture data.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/render/effect.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"

class TTestSurface : public TTexture {
 public:
  // null when no texture data can be made or sized.
  static std::shared_ptr<TTestSurface> Make(int width, int height, uint8_t flags,
                                            const std::vector<uint32_t>& pixels = {}) {
    auto surface = std::make_shared<TTestSurface>();
    surface->mData = CreateTextureData();
    if (!surface->mData) return nullptr;
    surface->mData->SetFlag(flags, true);
    if (!surface->mData->SetSize(width, height, pixels.empty())) return nullptr;
    surface->mData->UpdateTexCoordScale();
    if (!pixels.empty()) surface->mData->UploadRect(width, height, pixels.data());
    surface->SetLoadState(kAssetLoaded);
    return surface;
  }

  TString GetClassName() const override { return "TTestSurface"; }
  bool IsKindOf(TClassId id) const override { return id == SurfaceTextureClassId() || TTexture::IsKindOf(id); }
  // What a load does; nothing without it (the pictures are made loaded).
  std::function<bool()> onLoad;
  bool Load() override { return onLoad ? onLoad() : true; }

  void Draw(const TDrawParams& params) override {
    TRenderer* renderer = GetRenderer();
    if (!renderer->Is2d() || IsSlow()) return;
    TVec2 corners[4], uv[2];
    BuildQuad(params, corners, uv);
    TColor32 color(int(params.color.red * 255), int(params.color.green * 255), int(params.color.blue * 255),
                   int(std::min(std::max(params.alpha * 255.0f, 0.0f), 255.0f)));
    const float us[4] = {uv[0].x, uv[1].x, uv[1].x, uv[0].x}, vs[4] = {uv[0].y, uv[0].y, uv[1].y, uv[1].y};
    TLitVertex quad[4];
    for (int i = 0; i < 4; ++i) {
      quad[i].position = TVec3(corners[i], 0.1f);
      quad[i].color = color;
      quad[i].u = us[i];
      quad[i].v = vs[i];
    }
    auto* effect = static_cast<TBasicEffect*>(renderer->Get2dEffect().get());
    // Sharing costs two atomic counts; the effect usually holds this already.
    if (effect->GetTexture().get() != this) effect->SetTexture(std::static_pointer_cast<TTexture>(shared_from_this()));
    int32_t blend = effect->GetBlendMode();
    if (params.blendMode != -1) effect->SetBlendMode(params.blendMode);
    renderer->DrawVertices(kTriangleFan, TVertexSet(quad, 4));
    if (params.blendMode != -1) effect->SetBlendMode(blend);
  }
  bool CopyTo(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) override {
    return mData->CopyTo(x, y, source, destination);
  }
  bool Lock(uint32_t** pixels, int* pitch, int mode) override { return mData->Lock(pixels, pitch, mode); }
  void Unlock() override { mData->Unlock(); }
  int GetWidth() override { return mData->GetWidth(); }
  int GetHeight() override { return mData->GetHeight(); }
  TString GetFileName() override { return mData->GetFileName(); }
  bool IsSlow() override { return mData->HasFlag(kTextureSlow); }
  bool IsRenderTarget() override { return mData->HasFlag(kTextureRenderTarget); }
  bool HasAlpha() override { return mData->HasFlag(kTextureAlpha); }
  void Clear() override { mData->Clear(); }
  bool Save(const TString&, float) override { return false; }
  bool GetTexCoordTransform(float transform[4], bool* rotated) override {
    if (rotated) *rotated = false;
    if (!mData->HasFlag(kTextureSizeDiffers)) return false;
    for (int i = 0; i < 4; ++i) transform[i] = mData->GetTexCoordRect()[i];
    return true;
  }
  TTextureData* GetTextureData() override { return mData.get(); }
  void ReleaseDeviceObjects() override { mData->ReleaseDeviceObjects(); }
  void RestoreDeviceObjects() override { mData->Restore(); }

  // Engine pixels of the image, read through a read-only lock.
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> out;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!Lock(&pixels, &pitch, kLockReadOnly)) return out;
    for (int y = 0; y < GetHeight(); ++y)
      for (int x = 0; x < GetWidth(); ++x) out.push_back(pixels[size_t(y) * pitch + x]);
    Unlock();
    return out;
  }

 private:
  std::unique_ptr<TTextureData> mData;
};
