/*
 * Supplies what the texture kinds share. Lookups go to the asset manager, and Get passes a miss on
 * to TSurfaceTexture. DrawAt packs its arguments into draw parameters for the kind's own Draw,
 * while BuildQuad turns such parameters into corners and texture coordinates. The one piece of
 * shared state is the atomic mirroring switch, which BuildQuad reads.
 */
#include "core/render/texture.h"

#include <atomic>
#include <utility>

#include "core/assets/assetmanager.h"
#include "core/render/renderer.h"
#include "core/render/surfacetexture.h"

namespace {
std::atomic<bool> gNoFlipCenter{false};
}  // namespace

// The address of the static is the identity and its value is irrelevant. Each kind needs a static
// of its own, or two kinds would compare equal.
TClassId SurfaceTextureClassId() {
  static const char id = 0;
  return &id;
}

TClassId ProxyTextureClassId() {
  static const char id = 0;
  return &id;
}

TClassId AnimatedTextureClassId() {
  static const char id = 0;
  return &id;
}

TClassId TTexture::ClassId() {
  static const char id = 0;
  return &id;
}

void TTexture::SetNoFlipCenter() { gNoFlipCenter.store(true); }
bool TTexture::IsNoFlipCenter() { return gNoFlipCenter.load(); }

std::shared_ptr<TTexture> CastToTexture(const std::shared_ptr<TAsset>& asset) {
  if (!asset || !asset->IsKindOf(TTexture::ClassId())) return nullptr;
  return std::static_pointer_cast<TTexture>(asset);
}

void RegisterTextureAssetKinds() {
  TAssetKind kind;
  kind.make = [](const TString& name) -> std::shared_ptr<TAsset> { return TTexture::Get(name); };
  for (const char* extension : {"jpg", "png", "jp2", "pvr"}) RegisterAssetKind(extension, kind);
}

std::shared_ptr<TTexture> TTexture::Find(const TString& name) {
  TAssetManager* manager = GetAssetManager();
  return manager ? CastToTexture(manager->FindAsset(name)) : nullptr;
}

std::shared_ptr<TTexture> TTexture::FindAsTexture(const TString& name) { return Find(name); }

std::shared_ptr<TTexture> TTexture::Get(const TString& name) {
  // A texture already registered under this name wins, whatever its texture kind; only a miss goes
  // on to the image file.
  if (std::shared_ptr<TTexture> found = Find(name)) return found;
  return TSurfaceTexture::Get(name, false);
}

std::shared_ptr<TTexture> TTexture::GetWithMask(const TString& image, const TString& mask, bool loadNow) {
  return TSurfaceTexture::GetWithMask(image, mask, loadNow);
}

std::shared_ptr<TTexture> TTexture::Create(int width, int height, bool hasAlpha, int kind) {
  return TSurfaceTexture::Create(width, height, hasAlpha, kind, false);
}

void TTexture::DrawAt(float x, float y, float alpha, float scale, float rotation, int32_t flags) {
  if (!GetRenderer()->Is2d()) return;
  TDrawParams params(TVec2(x, y), alpha, scale, flags);
  params.transform.Rotate(rotation);
  Draw(params);
}

void TTexture::BuildQuad(const TDrawParams& params, TVec2 corners[4], TVec2* texCoords) {
  const int32_t flags = params.flags;
  const int width = GetWidth(), height = GetHeight();
  TRect source(0, 0, width, height);
  float w = float(width), h = float(height);
  // A turned 20x40 area holds a 40x20 picture, so the swap gives the upright size.
  if (flags & kDrawSourceRect) {
    source = params.sourceRect;
    w = float(source.GetWidth());
    h = float(source.GetHeight());
    if (flags & kDrawSourceTurned) std::swap(w, h);
  }
  const TVec2 o = (flags & kDrawByOrigin) ? -params.origin : TVec2(-w / 2, -h / 2);
  TVec2 c[4];
  // The picture's top-right corner is stored at the top left of a turned rectangle, as CopyRecord
  // writes it, so the corner list starts there and the texture coordinates stay as they are.
  if (flags & kDrawSourceTurned) {
    c[0] = o + TVec2(w, 0);
    c[1] = o + TVec2(w, h);
    c[2] = o + TVec2(0, h);
    c[3] = o;
  } else {
    c[0] = o;
    c[1] = o + TVec2(w, 0);
    c[2] = o + TVec2(w, h);
    c[3] = o + TVec2(0, h);
  }
  // Mirroring in the box keeps the outline in place; otherwise it reflects about the draw origin.
  // With an origin x of 10 and a width of 100, an unturned quad spans -10 to 90; mirrored in x it
  // keeps that span in the first case and covers -90 to 10 in the second.
  if ((flags & kDrawMirrorInBox) || IsNoFlipCenter()) {
    if (flags & kDrawMirrorY) {
      std::swap(c[0].y, c[2].y);
      std::swap(c[1].y, c[3].y);
    }
    if (flags & kDrawMirrorX) {
      std::swap(c[0].x, c[1].x);
      std::swap(c[2].x, c[3].x);
    }
  } else {
    for (TVec2& corner : c) {
      if (flags & kDrawMirrorY) corner.y = -corner.y;
      if (flags & kDrawMirrorX) corner.x = -corner.x;
    }
  }
  for (int i = 0; i < 4; ++i) corners[i] = c[i] * params.transform;
  if (texCoords) {
    float fw = width > 0 ? float(width) : 1.0f, fh = height > 0 ? float(height) : 1.0f;
    texCoords[0] = TVec2(float(source.left) / fw, float(source.top) / fh);
    texCoords[1] = TVec2(float(source.right) / fw, float(source.bottom) / fh);
  }
}
