/*
 * Steps a window's animation and clears the window's link on destruction.
 */
#include "core/windows/windowanim.h"

#include "core/windows/window.h"

TWindowAnim::~TWindowAnim() {
  if (mWindow && mWindow->mAnimTask == this) mWindow->mAnimTask = nullptr;
}

bool TWindowAnim::Animate() { return mWindow && mWindow->OnAnimate(); }
