#pragma once
// TImage: the picture widget ("Bitmap"). Draws one texture at its top-left
// corner, scaled, faded, mirrored or turned a quarter turn, and takes the
// picture's scaled size. A window with an opaque picture at full alpha marks
// itself opaque, so that what lies below it need not be drawn.
#include <memory>

#include "core/windows/window.h"

class TTexture;

class TImage : public TWindow {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(TImage, TWindow, &TImage::Create)

  TImage();
  ~TImage() override;

  void Init(const TWindowStyle& style) override;
  void Draw() override;

  // Sizes the window to the texture times the scale (sides swapped when
  // turned).
  void SetTexture(const std::shared_ptr<TTexture>& texture, float scale);
  void SetRotated(bool rotated);
  void SetDrawFlags(int32_t flags);
  void SetAlpha(float alpha);
  const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
  float GetScale() const { return mScale; }
  float GetAlpha() const { return mAlpha; }
  int32_t GetDrawFlags() const { return mDrawFlags; }
  bool IsRotated() const { return mRotated; }

 private:
  void FitToTexture();

  std::shared_ptr<TTexture> mTexture;
  float mScale = 1.0f;
  float mAlpha = 1.0f;
  int32_t mDrawFlags = 0;
  bool mRotated = false;
};
