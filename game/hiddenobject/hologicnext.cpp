// Bubbles, dialogs, the tutorial, close-ups, puzzles and the scene
// reactions: their entry points. Each answers "nothing happened" until its
// own part of the screen is built.
#include "game/hiddenobject/hologic.h"
#include "game/shell/gameassets.h"

bool C_HOLogic::VerifyTutorial() { return false; }
void C_HOLogic::StartTutorial(int32_t) {}
bool C_HOLogic::StepTutorial() { return false; }

void C_HOLogic::EndTutorial() {
  mTutorial.active = 0;
  mState = kStatePlaying;
}

void C_HOLogic::HideTutorialSkip() {}
void C_HOLogic::DrawTutorial(uint32_t) {}
void C_HOLogic::LaunchScenePuzzle(int32_t) {}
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
