#pragma once
// TSlider: the value slider ("Slider"). A rail of three pictures (top cap,
// stretched middle, bottom cap; turned for a horizontal slider) and a thumb
// picture that the player drags; the value runs from 0 to 1. The parent
// hears at once of value changes, the end of a drag and clicks on the rail
// before or after the thumb (kSliderValChanged, kSliderMouseUp,
// kSliderPageUp, kSliderPageDown, with the slider's name).
#include <memory>

#include "core/windows/window.h"

class TImage;
class TTexture;

class TSlider : public TWindow {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(TSlider, TWindow, &TSlider::Create)

  TSlider();
  ~TSlider() override;

  void Init(const TWindowStyle& style) override;
  void Draw() override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  bool OnMouseLeave() override;
  // The thumb taken away (a script may destroy or move any child) is no
  // longer the slider's: it goes on without one.
  bool RemoveChild(TWindow* child) override;

  float GetValue() const { return mValue; }
  // Clamped to 0..1; unless silent the parent hears of it.
  void SetValue(float value, bool silent);
  void SetRails(const std::shared_ptr<TTexture>& top, const std::shared_ptr<TTexture>& middle,
                const std::shared_ptr<TTexture>& bottom);
  void SetThumbImages(const std::shared_ptr<TTexture>& image, const std::shared_ptr<TTexture>& hover);
  void UpdateThumb();
  void UpdateThickness();
  bool IsHorizontal() const { return mHorizontal; }
  bool IsDragging() const { return mDragging; }
  // Null once the thumb was taken away.
  TImage* GetThumb() const { return mThumb; }

 private:
  void Notify(int kind);
  TRect ThumbRect() const;
  void ShowThumb(bool hover);

  bool mDragging = false;
  bool mInitialised = false;
  TImage* mThumb;
  std::shared_ptr<TTexture> mThumbImage, mThumbHover;
  std::shared_ptr<TTexture> mRails[3];
  float mValue = 0.0f;
  float mScale = 1.0f;
  float mRailAlpha = 1.0f;
  int32_t mThumbOffset = 0;
  int32_t mThickness = 0;
  bool mHorizontal = false;
};
