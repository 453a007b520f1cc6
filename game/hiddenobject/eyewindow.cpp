/*
 * Runs a small state machine around one click: Init arms it, a mouse release in the waiting state
 * rewrites the code held by the player progress and then closes the modal parent by script, and a
 * named message disarms it.
 */
#include "game/hiddenobject/eyewindow.h"

#include "core/render/renderer.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/shell/progress/playerprogress.h"

TWindow* C_EyeWindow::Create() { return new C_EyeWindow; }

C_EyeWindow::C_EyeWindow() { mBindings.Bind("SendGameMessage", this, &C_EyeWindow::SendGameMessage); }

void C_EyeWindow::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  // Until this runs the state is -1, so OnMouseUp ignores releases.
  mState = kStateWaiting;
  mTickCount = 0;
}

void C_EyeWindow::PostChildrenInit(const TWindowStyle& style) {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  TWindow::PostChildrenInit(style);
}

// The close-up picture is a child and draws itself.
void C_EyeWindow::Draw() { TDraw2dScope scope; }

bool C_EyeWindow::OnAnimate() {
  ++mTickCount;
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  return true;
}

// An already closed code passes through unchanged, so applying this twice is harmless: 17001 gives
// 17004, and 17004 stays 17004.
int32_t C_EyeWindow::ClosingCode(int32_t code) {
  switch (code) {
    case 17000: return 17003;
    case 17001: return 17004;
    case 17002: return 17005;
    default: return code;
  }
}

bool C_EyeWindow::OnMouseUp(TPoint) {
  if (mState != kStateWaiting) return false;
  // Stored before the script runs, so the closing code is in place when the screen goes; without a
  // progress object the window still closes.
  if (C_PlayerProgress* progress = GetPlayerProgress())
    progress->SetCloseUpCode(ClosingCode(progress->GetCloseUpCode()));
  // The modal screen the script opened goes, with this window in it.
  if (TWindowManager* manager = TWindowManager::Instance()) manager->RunScriptInWindow(FindModalParent(), "CloseWindow();");
  // Not handled: the click goes no further than the close-up's screen.
  return false;
}

// Unknown text leaves the state alone, and no message restores waiting; only Init does.
void C_EyeWindow::SendGameMessage(const TString& message) {
  if (message == "startofhelp") {
    mState = kStateHelpStarted;
  } else if (message == "endofhelp") {
    mState = kStateHelpEnded;
  } else if (message == "endoffailsuccess") {
    mState = kStateFailSuccessEnded;
  }
}
