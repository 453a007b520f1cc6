/*
 * Runs the window of a scene puzzle, answering calls bound by name. The stored puzzle number is
 * read while playing, and the way the window ends decides whether it is kept or cleared to -1.
 */
#include "game/hiddenobject/standinpuzzle.h"

#include "core/windows/modalwindow.h"
#include "game/shell/playerprogress.h"
#include "game/shell/screenclosing.h"
#include "game/shell/usersettings.h"

TWindow* C_StandInPuzzle::Create() { return new C_StandInPuzzle; }

C_StandInPuzzle::C_StandInPuzzle() {
  mBindings.Bind("SendGameMessage", this, &C_StandInPuzzle::SendGameMessage);
  mBindings.Bind("GetPuzzleNumber", this, &C_StandInPuzzle::GetPuzzleNumber);
}

C_StandInPuzzle::~C_StandInPuzzle() {
  // Solved, skipped or closed with the scene: the puzzle is over.
  if (mState != kStateQuit)
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SetScenePuzzleIndex(-1);
}

void C_StandInPuzzle::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
  mState = kStatePlaying;
}

int32_t C_StandInPuzzle::GetPuzzleNumber() {
  C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? progress->GetScenePuzzleIndex() : -1;
}

void C_StandInPuzzle::SendGameMessage(const TString& message) {
  // The first accepted message wins: a "solve" arriving after "quit" cannot clear the number.
  // Unknown messages return below without setting mClosing.
  if (mClosing) return;
  if (message == "solve") {
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SetScenePuzzleIndex(-1);
  } else if (message == "quit") {
    mState = kStateQuit;
  } else {
    return;
  }
  mClosing = true;
  CloseScreenOf(this, false);
}
