/*
 * Shows one texture in a window that takes its size from it. Init turns a style into an image
 * name, draw flags and a scale, then passes the loaded texture to SetTexture, which fits the
 * window and asks for a redraw. Draw uses the same mScale and mRotated as FitToTexture, so the
 * picture and the window's rectangle agree. The opaque flag starts on and is taken off when the
 * picture or its fading lets the background through.
 */
#include "core/widgets/image.h"

#include <cmath>

#include "core/files/pathalias.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

namespace {

void Invalidate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

}  // namespace

TWindow* TImage::Create() { return new TImage(); }

TImage::TImage() { AddFlags(kOpaque); }

TImage::~TImage() = default;

void TImage::Init(const TWindowStyle& style) {
  TString image = style.GetString("image", TString());
  const TString mask = style.GetString("mask", TString());
  // A description's pictures come from the data, as SetBitmap's do.
  const bool refused = (image.IsNotEmpty() && !IsDataPictureName(image, "Bitmap")) ||
                       (mask.IsNotEmpty() && !IsDataPictureName(mask, "Bitmap"));
  float scale = float(style.GetNumber("scale", 1.0));
  const bool alpha = style.GetBool("alpha", false);
  const bool mipmap = style.GetBool("mipmap", false);
  // The two flags share bit 0x10, so a picture mirrored both ways ends up with 0x13.
  if (style.GetBool("hflip", false)) mDrawFlags |= 0x11;
  if (style.GetBool("vflip", false)) mDrawFlags |= 0x12;
  if (style.GetBool("rotate", false)) mRotated = true;
  // The suffixes go on after the name was checked above. Both options give "name?alpha,mipmap,",
  // mipmap alone gives "name?mipmap,".
  if (alpha) image += "?alpha,";
  if (mipmap) image += alpha ? "mipmap," : "?mipmap,";

  std::shared_ptr<TTexture> texture;
  if (!refused && mask.IsNotEmpty() && image.IsNotEmpty())
    texture = TTexture::GetWithMask(image, mask, false);
  else if (!refused && image.IsNotEmpty())
    texture = TTexture::Get(image);
  if (alpha || (texture && texture->HasAlpha())) RemoveFlags(kOpaque);

  if (texture && scale == 1.0f && style.GetBool("autoscale", false)) {
    int width = 0, height = 0;
    if (TPlatform* platform = TPlatform::GetInstance()) platform->GetDisplayMode(&width, &height, nullptr, nullptr, nullptr);
    const int tw = texture->GetWidth(), th = texture->GetHeight();
    const float sx = tw ? float(width) / float(tw) : 1.0f;
    const float sy = th ? float(height) / float(th) : 1.0f;
    // The height ratio wins when it enlarges, otherwise the width ratio is used: an 800x600
    // picture on a 1024x768 display gets 768 / 600 = 1.28.
    scale = sy > 1.0f ? sy : sx;
  }
  SetTexture(texture, scale);
  // A size the style gives wins over the picture's: the layout keeps a size
  // already set, so that side starts again from nothing.
  constexpr int kAbsent = -2147483647 - 1;
  const bool styleWidth = style.GetInt("w", kAbsent) != kAbsent;
  const bool styleHeight = style.GetInt("h", kAbsent) != kAbsent;
  if (styleWidth || styleHeight) SetSize(styleWidth ? 0 : GetWidth(), styleHeight ? 0 : GetHeight());
  TWindow::Init(style);
}

void TImage::FitToTexture() {
  if (!mTexture) return;
  // Adding 0.5 rounds to the nearest pixel: 101 pixels at scale 0.5 make 51. A turned picture of
  // 800x600 at that scale needs a window of 300x400, hence the swap.
  int width = int(float(mTexture->GetWidth()) * mScale + 0.5f);
  int height = int(float(mTexture->GetHeight()) * mScale + 0.5f);
  if (mRotated) std::swap(width, height);
  SetSize(width, height);
}

void TImage::SetTexture(const std::shared_ptr<TTexture>& texture, float scale) {
  mTexture = texture;
  mScale = scale;
  FitToTexture();
  Invalidate();
}

void TImage::SetRotated(bool rotated) {
  if (rotated == mRotated) return;
  mRotated = rotated;
  FitToTexture();
  Invalidate();
}

void TImage::SetDrawFlags(int32_t flags) {
  mDrawFlags = flags;
  Invalidate();
}

void TImage::SetAlpha(float alpha) {
  mAlpha = alpha;
  if (alpha == 1.0f && mTexture && !mTexture->HasAlpha())
    AddFlags(kOpaque);
  else
    RemoveFlags(kOpaque);
  Invalidate();
}

void TImage::Draw() {
  if (!mTexture) return;
  TDraw2dScope scope;
  TDrawParams params(TVec2(0, 0), mAlpha, mScale, 0);
  params.flags |= mDrawFlags | kDrawByOrigin;
  if (mRotated) {
    // Turning about the lower left corner brings the picture back into the window, whose sides
    // FitToTexture has swapped.
    params.origin = TVec2(0, float(mTexture->GetHeight()));
    params.transform.Rotate(float(M_PI) / 2.0f);
  }
  mTexture->Draw(params);
}
