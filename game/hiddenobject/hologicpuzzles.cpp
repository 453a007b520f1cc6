// Scene puzzles over the scene: the launch, kept in the progress while the
// puzzle is open, and the puzzle of another location cleared on the way in.
#include "core/base/log.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/scenepuzzles.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"

void C_HOLogic::OpenReactionScreens(int32_t dialog, int32_t puzzle) {
  // The puzzle would open above the dialog: it waits until the scene is on
  // top again.
  if (ShowHotspotDialog(dialog) && FindScenePuzzle(puzzle)) {
    mQueuedPuzzle = puzzle;
    return;
  }
  LaunchScenePuzzle(puzzle);
}

bool C_HOLogic::LaunchQueuedPuzzle() {
  if (mQueuedPuzzle == -1) return false;
  const int32_t number = mQueuedPuzzle;
  mQueuedPuzzle = -1;
  LaunchScenePuzzle(number);
  return mState == kStateScenePuzzle;
}

void C_HOLogic::LaunchScenePuzzle(int32_t number) {
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!progress) return;
  // The tutorial opens the puzzle of its item use itself, with no number.
  if (mTutorial.active && mTutorial.usingItem) return;
  progress->SetScenePuzzleIndex(number);
  const ScenePuzzleLaunch* launch = FindScenePuzzle(number);
  if (!launch) {
    progress->SetScenePuzzleIndex(-1);
    return;
  }
  // Only an open puzzle is watched: one that failed to open is no quit.
  if (!OpenModalScript(launch->script)) {
    WriteLog("Warning: scene puzzle %d did not open; the visit plays on", number);
    progress->SetScenePuzzleIndex(-1);
    // What was to follow the puzzle follows now.
    PlayDeferredEffect();
    return;
  }
  mState = kStateScenePuzzle;
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
}

void C_HOLogic::ReopenScenePuzzle() {
  C_PlayerProgress* progress = GetPlayerProgress();
  const int32_t number = progress ? progress->GetScenePuzzleIndex() : -1;
  if (number == -1) return;
  // A puzzle left by a quit comes back over whichever visit fades in next,
  // its own location's or another's: its scene's reaction has already run.
  if (!FindScenePuzzle(number)) {
    WriteLog("Warning: the stored scene puzzle %d is no scene puzzle; cleared", number);
    progress->SetScenePuzzleIndex(-1);
    return;
  }
  LaunchScenePuzzle(number);
}
