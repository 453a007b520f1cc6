// Close-ups, follow-ups, navigation puzzles and the scene reactions: their
// entry points. Each answers "nothing happened" until its own part of the
// screen is built.
#include "game/hiddenobject/hologic.h"

void C_HOLogic::CompleteFollowUps() {}

void C_HOLogic::ApplySceneAction(int32_t, int32_t, int32_t& item, int32_t& puzzle, int32_t& dialog) {
  item = puzzle = dialog = -1;
}

bool C_HOLogic::LaunchNavigationPuzzle(int32_t) { return false; }
bool C_HOLogic::UpdateSceneAfterNavPuzzle(TString&, TVec2&) { return false; }
bool C_HOLogic::OpenEyeWindow(int32_t, int32_t) { return false; }

bool C_HOLogic::ApplyEyeWindowResult(int32_t& item) {
  item = -1;
  return false;
}

void C_HOLogic::StartFollowUpAnimation(C_StaticAnimEntity&, int32_t) {}
