// Bubbles, dialogs, the tutorial, close-ups, puzzles and the scene
// reactions: their entry points. Each answers "nothing happened" until its
// own part of the screen is built.
#include "game/hiddenobject/hologic.h"
#include "game/shell/gameassets.h"

void C_HOLogic::InitBubble() { mBubble = SpeechBubble(); }

void C_HOLogic::ShowBubble(const TString& label, bool longHold) {
  mBubble.textId = label;
  mBubble.longHold = longHold ? 1 : 0;
  mBubble.shown = 1;
}

void C_HOLogic::ShowErrorBubble() {}
void C_HOLogic::DrawBubble(uint32_t) {}

void C_HOLogic::DrawHeads() {
  if (C_GameAssets* overlay = GetGameAssets()) overlay->DrawHeads();
}

void C_HOLogic::PlayHead(int32_t kind) {
  if (C_GameAssets* overlay = GetGameAssets()) overlay->PlayHeadAnimation(kind);
}

bool C_HOLogic::VerifyTutorial() { return false; }
bool C_HOLogic::ShowStartDialog() { return false; }
void C_HOLogic::ShowIngameDialog(const TString&, const TString&) {}
void C_HOLogic::StartTutorial(int32_t) {}
bool C_HOLogic::StepTutorial() { return false; }

void C_HOLogic::EndTutorial() {
  mTutorial.active = 0;
  mState = kStatePlaying;
}

void C_HOLogic::HideTutorialSkip() {}
void C_HOLogic::DrawTutorial(uint32_t) {}
void C_HOLogic::ShowHotspotDialog(int32_t) {}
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
