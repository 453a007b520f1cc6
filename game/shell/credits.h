#pragma once
// C_Credits: the credits screen ("MenuCreditsWindow"): the makers' lines one
// at a time (C_CreditsTicker) between a fade-in and a fade-out; it closes
// itself when the fade-out ends.
//
// Binds ClickCreditsExit() (no arguments).
#include "game/shell/creditsticker.h"
#include "game/shell/general.h"
#include "game/shell/scriptbindings.h"

class C_Credits : public C_General {
 public:
  static constexpr int32_t kStateIdle = 5;

  static TWindow* Create();
  static const void* ClassId() { return reinterpret_cast<const void*>(&C_Credits::Create); }

  C_Credits();
  const char* GetClassName() const override { return "C_Credits"; }
  bool IsKindOf(const void* id) const override { return id == ClassId() || TWindow::IsKindOf(id); }
  bool IsKindOf2(const void* id) const override { return IsKindOf(id); }
  void Init(const TWindowStyle& style) override;
  void Draw() override;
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
