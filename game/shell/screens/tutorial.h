#pragma once
// C_Tutorial: the tutorial screen, five picture pages that the player turns
// forwards and backwards with two buttons of the screen script (wrapping
// around at either end) and leaves with a third. The pages are the script's
// pictures "tutorial01_bg" to "tutorial05_bg": the current one fully opaque,
// the others fully transparent.
#include <cstdint>

#include "core/windows/window.h"
#include "game/shell/host/scriptbindings.h"

class C_Tutorial : public TWindow {
 public:
  static constexpr int32_t kPageCount = 5;

  static TWindow* Create();
  QZ_CLASS_IDENTITY(C_Tutorial, TWindow, &C_Tutorial::Create)

  C_Tutorial();
  void Init(const TWindowStyle& style) override;
  void Draw() override;
  bool OnAnimate() override;

  void ClickTutorialNext();
  void ClickTutorialPrev();
  // The screen script closes the window itself.
  void ClickTutorialExit() {}
  void ShowPage();
  int32_t GetPage() const { return mPage; }

 private:
  int32_t mPage = 1;
  C_ScriptBindings mBindings;
};
