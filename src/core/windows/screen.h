#pragma once
// TScreen: the root modal window "_screen_" at the bottom of the modal stack.
// It covers the whole display and paints the background behind every screen.
#include "core/windows/modalwindow.h"

class TScreen : public TModalWindow {
 public:
  static const void* ClassId();

  TScreen();

  const char* GetClassName() const override { return "TScreen"; }
  bool IsKindOf(const void* id) const override { return id == ClassId() || TModalWindow::IsKindOf(id); }
  bool IsKindOf2(const void* id) const override { return IsKindOf(id); }
  // Clears the current viewport to transparent black.
  void Draw() override;
};
