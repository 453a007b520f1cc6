#pragma once
// TImage: the picture widget ("Bitmap" in window descriptions): a window that
// draws one texture at its top-left corner, scaled, faded, flipped or turned
// a quarter turn, and that takes the picture's (scaled) size. An image window
// with an opaque picture marks itself opaque, so what lies under it need not
// be drawn.
//
// Style keys (read before the base Init): "image", "mask", "scale" (1.0),
// "alpha" (load with the image option "alpha"; never opaque), "mipmap",
// "hflip", "vflip", "rotate", "autoscale" (scale the picture to the display
// when no other scale is given).
#include <memory>

#include "core/windows/window.h"

class TTexture;

class TImage : public TWindow {
 public:
  // Draw flags: mirrored inside the picture's box.
  static constexpr int32_t kHorizontalFlip = 0x11;
  static constexpr int32_t kVerticalFlip = 0x12;

  static TWindow* Create();
  static const void* ClassId();

  TImage();

  const char* GetClassName() const override { return "TImage"; }
  bool IsKindOf(const void* id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
  bool IsKindOf2(const void* id) const override { return IsKindOf(id); }
  void Init(const TWindowStyle& style) override;
  void Draw() override;

  // Stores both; with a texture the window takes its size times the scale
  // (rounded, the sides swapped when rotated).
  void SetTexture(const std::shared_ptr<TTexture>& texture, float scale);
  const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
  float GetScale() const { return mScale; }
  void SetRotated(bool rotated);
  bool IsRotated() const { return mRotated; }
  void SetDrawFlags(int32_t flags);
  int32_t GetDrawFlags() const { return mDrawFlags; }
  // Opaque exactly at alpha 1 with a texture that has no transparency.
  void SetAlpha(float alpha);
  float GetAlpha() const { return mAlpha; }

 private:
  void SizeToTexture();

  std::shared_ptr<TTexture> mTexture;
  float mScale = 1.0f;
  float mAlpha = 1.0f;
  int32_t mDrawFlags = 0;
  bool mRotated = false;
};
