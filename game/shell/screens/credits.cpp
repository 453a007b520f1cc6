/*
 * Runs the credits ticker between two fades, with OnFrameMove stepping the fade and OnAnimate
 * acting on the state it reaches. The ticker takes mTickCount by reference and resets it at some
 * phase changes, so OnAnimate counts up once before each Step.
 */
#include "game/shell/screens/credits.h"

#include "core/base/task.h"
#include "core/render/renderer.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/shell/host/screenclosing.h"

namespace {

const char* const kCover = "fadebg";

}  // namespace

TWindow* C_Credits::Create() { return new C_Credits; }

C_Credits::C_Credits() { mBindings.Bind("ClickCreditsExit", this, &C_Credits::ClickCreditsExit); }

void C_Credits::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  // The ticker searches for its texts from the window it is given, here the parent and not this
  // one.
  mTicker.Start(GetParent());
  StartFade(false, kCover);
  mTickCount = 0;
}

void C_Credits::ClickCreditsExit() {
  if (mState != kStateIdle) return;
  StartFade(true, kCover);
  // A press from here on is for the screen under this one.
  BeginClosingScreenOf(this);
}

void C_Credits::Draw() { TDraw2dScope scope; }

void C_Credits::OnFrameMove() {
  TAnimTask* task = GetAnimTask();
  StepFade(task ? task->GetTime() : 0, kCover);
}

bool C_Credits::OnAnimate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  ++mTickCount;
  if (mState == kStateIdle) {
    mTicker.Step(GetParent(), mTickCount);
  } else if (mState == kStateFadedIn) {
    mTickCount = 0;
    mState = kStateIdle;
  } else if (mState == kStateFadedOut && !mClosing) {
    // Set first, because a later tick that still finds the state faded out would close a screen
    // again.
    mClosing = true;
    CloseScreenOf(this, false);
  }
  return true;
}
