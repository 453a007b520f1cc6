#pragma once
// C_EyeWindow ("EyeWindowW"): the close-up over a scene, a larger picture of a
// detail made by scripts/eyewindow.lua as the window's child. The window only
// waits for the click that closes it and turns the stored close-up code from
// "open" to "closed" (17000-17002 to 17003-17005), which the scene then
// applies. A help message moves it out of waiting, after which clicks no
// longer close it.
#include <cstdint>

#include "core/windows/window.h"
#include "game/shell/host/scriptbindings.h"

class C_EyeWindow : public TWindow {
 public:
  enum : int32_t {
    kStateConstructed = -1,
    kStateHelpStarted = 2,
    kStateHelpEnded = 4,
    kStateWaiting = 5,
    kStateFailSuccessEnded = 7,
  };

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_EyeWindow, TWindow, &C_EyeWindow::Create)

  C_EyeWindow();

  void Init(const TWindowStyle& style) override;
  void PostChildrenInit(const TWindowStyle& style) override;
  void Draw() override;
  bool OnAnimate() override;
  bool OnMouseDown(TPoint) override { return false; }
  bool OnMouseUp(TPoint point) override;
  bool OnMouseMove(TPoint) override { return false; }
  bool OnMouseLeave() override { return false; }

  void SendGameMessage(const TString& message);

  // The closing code of an open one; any other code as it is.
  static int32_t ClosingCode(int32_t code);

  int32_t GetState() const { return mState; }
  int32_t GetTickCount() const { return mTickCount; }

 private:
  int32_t mTickCount = 0;
  int32_t mState = kStateConstructed;
  C_ScriptBindings mBindings;
};
