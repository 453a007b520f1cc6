#pragma once
// TWindowAnim: the animation task of one window. It calls the window's
// OnAnimate when due; with no window (detached) it ends.
#include "core/base/task.h"

class TWindow;

class TWindowAnim : public TAnimTask {
 public:
  explicit TWindowAnim(TWindow* window) : mWindow(window) {}
  // Clears the window's task field.
  ~TWindowAnim() override;
  bool Animate() override;
  TWindow* GetWindow() const { return mWindow; }
  void Detach() { mWindow = nullptr; }

 private:
  TWindow* mWindow;
};
