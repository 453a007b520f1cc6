// Close-ups and navigation puzzles: their
// entry points. Each answers "nothing happened" until its own part of the
// screen is built.
#include "game/hiddenobject/hologic.h"

bool C_HOLogic::LaunchNavigationPuzzle(int32_t) { return false; }
bool C_HOLogic::UpdateSceneAfterNavPuzzle(TString&, TVec2&) { return false; }
bool C_HOLogic::OpenEyeWindow(int32_t, int32_t) { return false; }

bool C_HOLogic::ApplyEyeWindowResult(int32_t& item) {
  item = -1;
  return false;
}
