/*
 * Starts the current stage when the game window is initialised, and turns Escape into the pause
 * screen.
 */
#include "game/shell/game.h"

#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/screenclosing.h"
#include "game/shell/progress/usersettings.h"

TWindow* C_Game::Create() { return new C_Game(); }

C_Game::C_Game() {
  GetMaskArena().Reset();
}

void C_Game::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  // Must come before the stage screen opens, or the masks loaded by that screen would be forgotten
  // again.
  GetMaskArena().Reset();
  if (C_UserSettings* settings = GetUserSettings()) settings->OpenStageScreen();
}

void C_Game::CloseModalWindows(const TString&) { CloseScreensDownTo(nullptr); }

bool C_Game::OnKey(uint8_t key) {
  // Other keys are left for the caller to handle.
  if (key != kKeyEscape) return false;
  if (TWindowManager* manager = TWindowManager::Instance())
    manager->RunScriptInWindow(this, TString::Format("DoModal('%s')", kPauseScript));
  return true;
}
