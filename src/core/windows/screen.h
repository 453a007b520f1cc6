#pragma once
// TScreen: the root modal window "_screen_" at the bottom of the modal stack.
// It covers the whole display and paints the background behind every screen.
#include "core/windows/modalwindow.h"

class TScreen : public TModalWindow {
 public:
  QZ_CLASS_IDENTITY(TScreen, TModalWindow, &TScreen::ClassId)

  TScreen();

  // Clears the current viewport to transparent black.
  void Draw() override;
};
