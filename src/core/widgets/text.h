#pragma once
// TText: the static text widget ("Text"). Shows one marked-up label laid out
// in the window's rectangle with a font, size and colour, optionally turned
// and scrolled. A label is a string-table key unless it begins with "#" or is
// a number. Links written with the markup's "a" tag are live: the link under
// the mouse is highlighted, and releasing the mouse on the link that was
// pressed runs the command of the button named by the link's id.
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/memorycharge.h"
#include "core/text/textlayout.h"
#include "core/windows/window.h"

class TText : public TWindow {
 public:
  static TWindow* Create();
  QZ_CLASS_IDENTITY(TText, TWindow, &TText::Create)

  TText();
  ~TText() override;

  void Init(const TWindowStyle& style) override;
  void Draw() override;
  void SetScroll(float fraction, float) override;
  bool OnMouseDown(TPoint point) override;
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint point) override;
  bool OnMouseLeave() override;
  virtual void SetLabel(const TString& text);
  virtual TString GetLabel() const;

  // A layout of the window's size; false when either side is 0.
  bool CreateLayout(const TString& label, int32_t width, int32_t height, int32_t flags, const TString& fontName,
                    int32_t size, const TColor& color);
  void SetColor(const TColor& color);
  void SetAlpha(float alpha) { mAlpha = alpha; }
  void SetScale(float scale) { mScale = scale; }
  // Degrees, about the origin (window pixels).
  void SetRotation(float degrees, int32_t originX, int32_t originY);
  TTextLayout* GetLayout() const { return mLayout.get(); }
  float GetAlpha() const { return mAlpha; }
  float GetScale() const { return mScale; }

  // The text a label stands for: the string table's text for a key, the
  // label itself for "#..." (without the "#") and for numbers.
  static TString LookUpLabel(const TString& label);

 private:
  std::unique_ptr<TTextLayout> mLayout;
  // A label a script gives counts against its memory cap, with its layout,
  // while the window shows it (core/base/memorycharge.h).
  TMemoryCharge mLabelCharge;
  float mScale = 1.0f;
  float mAlpha = 1.0f;
  float mScrollBias = 0.5f;
  TString mPressedLink;
};
