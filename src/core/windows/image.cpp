/*
 * Loads a texture from style keys, sizes the window to it and draws it from the window's corner.
 * Scale, alpha, flags and rotation are fields that Draw reads each time; a new texture or rotation
 * also goes through SizeToTexture, and the setters ask the window manager for a repaint. The
 * constructor sets kOpaque, and Init and SetAlpha take it away for a picture that may show what
 * lies under it.
 */
#include "core/windows/image.h"

#include <numbers>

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

const void* TImage::ClassId() { return reinterpret_cast<const void*>(&TImage::Create); }

TImage::TImage() { AddFlags(kOpaque); }

void TImage::Init(const TWindowStyle& style) {
  TString image = style.GetString("image", TString());
  TString mask = style.GetString("mask", TString());
  float scale = static_cast<float>(style.GetNumber("scale", 1.0));
  bool alpha = style.GetBool("alpha", false);
  bool mipmap = style.GetBool("mipmap", false);
  if (style.GetBool("hflip", false)) mDrawFlags |= kHorizontalFlip;
  if (style.GetBool("vflip", false)) mDrawFlags |= kVerticalFlip;
  // Must be set before SetTexture below, which sizes the window and swaps the sides of a rotated
  // picture.
  mRotated = style.GetBool("rotate", false);

  // The options follow one question mark and each ends with a comma, so both together give
  // "?alpha,mipmap,".
  if (alpha) image += "?alpha,";
  if (mipmap) image += alpha ? "mipmap," : "?mipmap,";
  std::shared_ptr<TTexture> texture;
  if (mask.IsNotEmpty() && image.IsNotEmpty())
    texture = TTexture::GetWithMask(image, mask, false);
  else if (image.IsNotEmpty())
    texture = TTexture::Get(image);
  if (alpha || (texture && texture->HasAlpha())) RemoveFlags(kOpaque);

  if (texture && scale == 1.0f && style.GetBool("autoscale", false)) {
    int width = 0, height = 0, multisample = 0;
    bool fullScreen = false, letterbox = false;
    if (TPlatform* platform = TPlatform::GetInstance())
      platform->GetDisplayMode(&width, &height, &fullScreen, &letterbox, &multisample);
    float textureWidth = static_cast<float>(texture->GetWidth());
    float textureHeight = static_cast<float>(texture->GetHeight());
    float sx = textureWidth != 0 ? static_cast<float>(width) / textureWidth : 1.0f;
    float sy = textureHeight != 0 ? static_cast<float>(height) / textureHeight : 1.0f;
    // The height decides only when the picture must grow to fill it. On a 1280 by 720 display, an
    // 800 by 600 picture has sy 1.2 and takes it; a 1600 by 1200 one has sy 0.6, so sx 0.8 is
    // used.
    scale = sy > 1.0f ? sy : sx;
  }
  SetTexture(texture, scale);
  // A size the style gives wins over the picture's: the layout keeps a size
  // already set, so that side starts again from nothing.
  constexpr int kAbsent = -2147483647 - 1;
  bool styleWidth = style.GetInt("w", kAbsent) != kAbsent;
  bool styleHeight = style.GetInt("h", kAbsent) != kAbsent;
  if (styleWidth || styleHeight) SetSize(styleWidth ? 0 : GetWidth(), styleHeight ? 0 : GetHeight());
  TWindow::Init(style);
}

void TImage::SetTexture(const std::shared_ptr<TTexture>& texture, float scale) {
  mTexture = texture;
  mScale = scale;
  SizeToTexture();
  Invalidate();
}

void TImage::SizeToTexture() {
  if (!mTexture) return;
  // Adding 0.5 before the cut rounds to the nearest pixel: 101 at scale 0.5 gives 50.5, then 51.
  int width = static_cast<int>(static_cast<float>(mTexture->GetWidth()) * mScale + 0.5f);
  int height = static_cast<int>(static_cast<float>(mTexture->GetHeight()) * mScale + 0.5f);
  if (mRotated)
    SetSize(height, width);
  else
    SetSize(width, height);
}

void TImage::SetRotated(bool rotated) {
  if (rotated == mRotated) return;
  mRotated = rotated;
  SizeToTexture();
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
  TRenderer* renderer = GetRenderer();
  bool begun = renderer->Begin2d();
  TDrawParams params(TVec2(0, 0), mAlpha, mScale, 0);
  params.flags |= mDrawFlags | kDrawByOrigin;
  if (mRotated) {
    // The turn is made about the picture's lower left corner, so that the result falls inside the
    // window, whose sides SizeToTexture has swapped.
    params.origin = TVec2(0, static_cast<float>(mTexture->GetHeight()));
    params.transform.Rotate(std::numbers::pi_v<float> / 2);
  }
  mTexture->Draw(params);
  // Ends only the 2D pass that was begun here; one that was already open stays open for its owner.
  if (begun) renderer->End2d();
}
