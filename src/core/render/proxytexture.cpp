/*
 * Draws one picture out of a shared atlas page by rewriting the caller's draw parameters and
 * passing them on, to the page in Draw and to the TTexture base in BuildQuad. Create fixes the
 * rectangle, the turn and the normalised coordinates once, and refuses an empty page because the
 * other methods rely on having one.
 */
#include "core/render/proxytexture.h"

#include <algorithm>
#include <utility>

#include "core/assets/assetmanager.h"
#include "core/render/texturedata.h"

std::shared_ptr<TTexture> TProxyTexture::Create(const TString& name, const TRect& rect,
                                                const std::shared_ptr<TTexture>& page, bool rotated) {
  if (!page) return nullptr;
  auto proxy = std::make_shared<TProxyTexture>();
  proxy->mPage = page;
  proxy->mRect = rect;
  proxy->mRotated = rotated;
  const TTextureData* data = page->GetTextureData();
  const TPoint device = data ? data->GetDeviceSize() : TPoint();
  // A missing or zero page size counts as 1, so the divisions stay finite; a rectangle 32 wide at
  // left 64 on a page 256 wide gives an offset of 0.25 and an extent of 0.125.
  const float width = float(std::max(device.x, 1)), height = float(std::max(device.y, 1));
  proxy->mTexCoords[0] = float(rect.left) / width;
  proxy->mTexCoords[1] = float(rect.top) / height;
  proxy->mTexCoords[2] = float(rect.GetWidth()) / width;
  proxy->mTexCoords[3] = float(rect.GetHeight()) / height;
  if (TAssetManager* manager = GetAssetManager()) manager->RegisterAsset(name, proxy, true);
  proxy->mName = name;
  proxy->SetLoadState(kAssetLoaded);
  return proxy;
}

void TProxyTexture::Draw(const TDrawParams& params) {
  TDrawParams page = params;
  if (params.flags & kDrawSourceRect) {
    TRect& source = page.sourceRect;
    if (mRotated) {
      std::swap(source.left, source.top);
      std::swap(source.right, source.bottom);
    }
    source = TRect(source.left + mRect.left, source.top + mRect.top, source.right + mRect.left,
                   source.bottom + mRect.top);
  } else {
    page.sourceRect = mRect;
  }
  // Set in both branches, since without it the whole page with its other pictures would be drawn.
  page.flags |= kDrawSourceRect;
  if (mRotated) page.flags |= kDrawSourceTurned;
  mPage->Draw(page);
}

void TProxyTexture::BuildQuad(const TDrawParams& params, TVec2 corners[4], TVec2* texCoords) {
  if (!mRotated) {
    TTexture::BuildQuad(params, corners, texCoords);
    return;
  }
  TDrawParams turned = params;
  turned.flags |= kDrawSourceTurned;
  TTexture::BuildQuad(turned, corners, texCoords);
}

bool TProxyTexture::GetTexCoordTransform(float transform[4], bool* rotated) {
  std::copy_n(mTexCoords, 4, transform);
  if (rotated) *rotated = mRotated;
  return true;
}
