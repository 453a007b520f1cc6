/*
 * Connects the script's buttons and the animation ticks to the page logic in mPages. One mState
 * serves both the fades and the page turns: mPages gets the current state and returns the next
 * one, and the screen stores it. mTickCount rises with each OnAnimate and is set back to 0 by
 * mPages when a turn starts, which times the turn. Leaving starts a fade-out, and the screen
 * closes when that is done.
 */
#include "game/shell/screens/encyclopedia.h"

#include "core/base/task.h"
#include "core/render/renderer.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/screenclosing.h"

namespace {

const char* const kCover = "encfadebg";

}  // namespace

TWindow* C_Encyclopedia::Create() { return new C_Encyclopedia; }

C_Encyclopedia::C_Encyclopedia() {
  mBindings.Bind("ClickEncyclopediaPrev", this, &C_Encyclopedia::ClickEncyclopediaPrev);
  mBindings.Bind("ClickEncyclopediaExit", this, &C_Encyclopedia::ClickEncyclopediaExit);
  mBindings.Bind("ClickEncyclopediaNext", this, &C_Encyclopedia::ClickEncyclopediaNext);
  mBindings.Bind("ClickCreatures", this, &C_Encyclopedia::ClickCreatures);
  mBindings.Bind("ClickSecrets", this, &C_Encyclopedia::ClickSecrets);
  mBindings.Bind("ClickGods", this, &C_Encyclopedia::ClickGods);
}

void C_Encyclopedia::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  // The order matters: Open writes to the controls set here and shows entries by the unlock flags
  // that LoadEntryPictures fills.
  mPages.SetControls(GetParent());
  mPages.LoadEntryPictures(GetPlayerProgress());
  mPages.Open();
  StartFade(false, kCover);
  mTickCount = 0;
}

void C_Encyclopedia::ClickEncyclopediaNext() {
  const int32_t state = mPages.ClickNext(mState, mTickCount);
  // An unchanged state means the click was refused, on the last page or outside idle, so there is
  // no sound.
  if (state == mState) return;
  PlaySound("070", false);
  mState = state;
}

void C_Encyclopedia::ClickEncyclopediaPrev() {
  const int32_t state = mPages.ClickPrev(mState, mTickCount);
  if (state == mState) return;
  PlaySound("070", false);
  mState = state;
}

void C_Encyclopedia::ClickEncyclopediaExit() {
  // Leaving works from idle only, so it can't cut into a page turn or restart a running fade.
  if (mState != kStateIdle) return;
  StartFade(true, kCover);
  // A press from here on is for the screen under this one.
  BeginClosingScreenOf(this);
}

void C_Encyclopedia::OnFrameMove() {
  TAnimTask* task = GetAnimTask();
  const uint32_t time = task ? task->GetTime() : 0;
  mPages.Step(time);
  StepFade(time, kCover);
}

void C_Encyclopedia::Draw() {
  TDraw2dScope scope;
  TAnimTask* task = GetAnimTask();
  mPages.Draw(task ? task->GetTime() : 0);
}

bool C_Encyclopedia::OnAnimate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  // Counted before Animate sees it: the first tick after a click is 1, and the turn's first step
  // comes on tick 4.
  ++mTickCount;
  if (mState == C_EncyclopediaPages::kStateTurningBack || mState == C_EncyclopediaPages::kStateTurningForward) {
    mState = mPages.Animate(mState, mTickCount);
  } else if (mState == kStateFadedIn) {
    // Page and exit clicks need the idle state, so they have no effect until this step.
    mState = kStateIdle;
  } else if (mState == kStateFadedOut && !mClosing) {
    // Once: a second "back" would start the map's fade-in over again.
    mClosing = true;
    CloseScreenOf(this, true);
  }
  return true;
}
