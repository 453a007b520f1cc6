/*
 * Hands the animation clock to the comic player and carries out what the player asks on the
 * sibling windows. Init picks and starts the comic; from then on OnFrameMove moves the pictures
 * and the fade, while OnAnimate runs the timed events. mState decides what is allowed: events run
 * while the screen fades in or is idle, and clicks count when it is idle. EndComic starts the
 * fade-out, and OnAnimate reports the end of the stage once mState reads kStateFadedOut.
 */
#include "game/shell/screens/cslogic.h"

#include "core/base/task.h"
#include "core/render/renderer.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/screencontrols.h"

namespace {

const char* const kCover = "fadebg";

}  // namespace

TWindow* C_CSLogic::Create() { return new C_CSLogic; }

C_CSLogic::C_CSLogic() : mPlayer(*this) {
  mBindings.Bind("ButtonSkip", this, &C_CSLogic::EndComic);
  mBindings.Bind("ButtonRepeat", this, &C_CSLogic::ButtonRepeat);
  mBindings.Bind("SendGameMessage", this, &C_CSLogic::SendGameMessage);
}

// Gives 0 without an animation task. The player works with differences between these readings, so
// its calls must all take their time from here.
uint32_t C_CSLogic::Now() {
  TAnimTask* task = GetAnimTask();
  return task ? task->GetTime() : 0;
}

void C_CSLogic::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  HidePortraits();
  C_PlayerProgress* progress = GetPlayerProgress();
  // Must come before Start, which builds the first shot from the chosen comic.
  if (progress) mPlayer.SelectComic(progress->GetStageName());
  mPlayer.Start(Now());
  if (progress) progress->PlayStageMusic();
}

void C_CSLogic::PostChildrenInit(const TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  StartFade(false, kCover);
}

void C_CSLogic::OnFrameMove() {
  const uint32_t time = Now();
  mPlayer.Step(time);
  StepFade(time, kCover);
}

void C_CSLogic::Draw() {
  TDraw2dScope scope;
  mPlayer.Draw(Now());
}

bool C_CSLogic::OnAnimate() {
  // Once the fade-out begins neither state holds, so no further event fires under the cover.
  if (mState == kStateIdle || mState == kStateFadingIn) {
    if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
    mPlayer.RunEvents(Now());
  } else if (mState == kStateFadedIn) {
    mState = kStateIdle;
  } else if (mState == kStateFadedOut && !mFinished) {
    // Once: the screen goes with the next step, and another call would close
    // the screens of the next stage.
    mFinished = true;
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->FinishStage(kOutcomeCutSceneEnded);
  }
  return true;
}

bool C_CSLogic::OnMouseUp(TPoint) {
  if (mState == kStateIdle) mPlayer.NextShot(Now());
  return false;
}

void C_CSLogic::SetText(const TString& text) {
  TText* box = FindText(GetParent(), "cs_text");
  if (!box) return;
  box->ChangeZOrder(TWindow::kToTop);
  box->SetLabel(text);
}

void C_CSLogic::RaiseTextBox() { RaiseControl(GetParent(), "cs_text"); }

void C_CSLogic::ShowPortrait(const TString& name) {
  if (TWindow* portrait = FindImage(GetParent(), name)) portrait->AddFlags(TWindow::kEnabled | TWindow::kVisible);
}

void C_CSLogic::HidePortraits() {
  for (const CutScenePortrait& portrait : gCutScenePortraits)
    if (TWindow* window = FindImage(GetParent(), portrait.name))
      window->RemoveFlags(TWindow::kEnabled | TWindow::kVisible);
}

void C_CSLogic::EndComic() {
  // The skip button and the player can both ask for the end; a second request must not start the
  // fade over.
  if (mState != kStateFadingOut && mState != kStateFadedOut) StartFade(true, kCover);
}
