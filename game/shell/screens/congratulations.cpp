/*
 * Drives the screen through mState: Init starts the fade-in, OnFrameMove steps the running fade,
 * and OnAnimate acts when a fade has ended, turning the finished fade-in into idle and the
 * finished fade-out into the end of the stage.
 */
#include "game/shell/screens/congratulations.h"

#include "core/base/task.h"
#include "core/render/renderer.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/shell/progress/playerprogress.h"

namespace {

const char* const kCover = "congfadebg";

}  // namespace

TWindow* C_Congratulations::Create() { return new C_Congratulations; }

void C_Congratulations::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  StartFade(false, kCover);
  if (C_PlayerProgress* progress = GetPlayerProgress()) progress->PlayStageMusic();
}

bool C_Congratulations::OnMouseUp(TPoint) {
  // Idle is set only in OnAnimate, after the fade-in has ended, so a click before that is ignored.
  if (mState == kStateIdle) StartFade(true, kCover);
  return false;
}

void C_Congratulations::Draw() { TDraw2dScope scope; }

void C_Congratulations::OnFrameMove() {
  TAnimTask* task = GetAnimTask();
  StepFade(task ? task->GetTime() : 0, kCover);
}

bool C_Congratulations::OnAnimate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  if (mState == kStateFadedIn) {
    mState = kStateIdle;
  } else if (mState == kStateFadedOut && !mFinished) {
    // Once: another call would close the screens of the next stage.
    mFinished = true;
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->FinishStage(kOutcomeQuitToMenu);
  }
  return true;
}
