#pragma once
// C_Credits: the credits screen ("MenuCreditsWindow"): the makers' lines one
// at a time (C_CreditsTicker) between a fade-in and a fade-out; it closes
// itself when the fade-out ends.
//
// Binds ClickCreditsExit() (no arguments).
#include "game/shell/screens/creditsticker.h"
#include "game/shell/screens/general.h"
#include "game/shell/host/scriptbindings.h"

class C_Credits : public C_General {
 public:
  static constexpr int32_t kStateIdle = 5;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_Credits, TWindow, &C_Credits::Create)

  C_Credits();
  void Init(const TWindowStyle& style) override;
  void Draw() override;
  void OnFrameMove() override;
  bool OnAnimate() override;
  bool OnMouseMove(TPoint) override { return false; }
  bool OnMouseLeave() override { return false; }
  bool OnMouseHover(TPoint) override { return false; }

  void ClickCreditsExit();
  const C_CreditsTicker& GetTicker() const { return mTicker; }

 private:
  C_CreditsTicker mTicker;
  bool mClosing = false;
  C_ScriptBindings mBindings;
};
