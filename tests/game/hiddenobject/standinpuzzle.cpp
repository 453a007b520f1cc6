/*
 * Plays a puzzle screen that ends on a text message and leaves its result in the player progress.
 * Init settles which kind it is by setting mBoard or leaving it null. SendGameMessage branches on
 * that, and the destructor uses it together with mState to decide whether the scene-puzzle number
 * is cleared.
 */
#include "game/hiddenobject/standinpuzzle.h"

#include "core/base/log.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowstyle.h"
#include "game/hiddenobject/navpuzzles.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/screenclosing.h"
#include "game/shell/progress/usersettings.h"

TWindow* C_StandInPuzzle::Create() { return new C_StandInPuzzle; }

C_StandInPuzzle::C_StandInPuzzle() {
  mBindings.Bind("SendGameMessage", this, &C_StandInPuzzle::SendGameMessage);
  mBindings.Bind("GetPuzzleNumber", this, &C_StandInPuzzle::GetPuzzleNumber);
  mBindings.Bind("GetNavPuzzleCode", this, &C_StandInPuzzle::GetNavPuzzleCode);
}

C_StandInPuzzle::~C_StandInPuzzle() {
  // Solved, skipped or closed with the scene: the puzzle is over. A
  // navigation puzzle leaves the scene-puzzle number alone.
  if (!mBoard && mState != kStateQuit)
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SetScenePuzzleIndex(-1);
}

void C_StandInPuzzle::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  const TString board = style.GetString("navigation", TString());
  if (board.IsNotEmpty()) {
    mBoard = FindNavBoard(board.View());
    // An unknown name leaves mBoard null, so the window goes on as a scene puzzle.
    if (!mBoard) WriteLog("Warning: the stand-in puzzle names no navigation board \"%s\"", board.CStr());
  }
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
  mState = kStatePlaying;
}

int32_t C_StandInPuzzle::GetPuzzleNumber() {
  C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? progress->GetScenePuzzleIndex() : -1;
}

int32_t C_StandInPuzzle::GetNavPuzzleCode() {
  C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? progress->GetNavPuzzleCode() : -1;
}

void C_StandInPuzzle::CloseNavigation(bool solved) {
  // The caller must have checked mBoard, which is dereferenced here. The opening code is read
  // before the result overwrites it.
  if (C_PlayerProgress* progress = GetPlayerProgress())
    progress->SetNavPuzzleCode(NavPuzzleResult(*mBoard, progress->GetNavPuzzleCode(), solved));
  mClosing = true;
  CloseScreenOf(this, false);
}

void C_StandInPuzzle::SendGameMessage(const TString& message) {
  // Once closing, later messages are dropped; a second "solve" would otherwise work from the
  // result code instead of the opening code.
  if (mClosing) return;
  if (mBoard) {
    if (message == "solve" || message == "close") CloseNavigation(message == "solve");
    return;
  }
  if (message == "solve") {
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SetScenePuzzleIndex(-1);
  } else if (message == "quit") {
    // The destructor reads this state and then keeps the stored number.
    mState = kStateQuit;
  } else {
    return;
  }
  mClosing = true;
  CloseScreenOf(this, false);
}
