/*
 * Drives a screen through fade-in, help, play, win, result dialog and fade-out, with mState
 * deciding what an update does. OnAnimate counts a tick and calls StepState, while SendGameMessage
 * changes the state when scripts report back. Dialog texts are put into Lua globals before the
 * dialog script runs. Leave stores an exit reason and starts the fade, and Report turns that
 * reason into one outcome for the player progress.
 */
#include "game/minigames/minigame.h"

#include "core/base/task.h"
#include "core/render/renderer.h"
#include "core/script/windowscript.h"
#include "core/sprites/sprite.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/shell/progress/playerprogress.h"

namespace {

constexpr const char* kHelpDialog = "DoModal('scripts/mg_help.lua')";
constexpr const char* kResultDialog = "DoModal('scripts/fail_success.lua')";

// Labels reach Lua through the API: they never become Lua source.
void SetLuaString(const char* name, const std::string& value) {
  if (TWindowScript* script = TWindowScript::Instance()) script->SetGlobalString(name, value.c_str());
}

void Repaint() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

}  // namespace

C_MiniGame::C_MiniGame(const Protocol& protocol) : mProtocol(protocol) {
  // SendGameMessage is virtual, so a call through this member pointer reaches a game's override
  // first.
  mBindings.Bind("SendGameMessage", this, &C_MiniGame::SendGameMessage);
}

// The bindings go with the object, so a later call through the global finds nil.
C_MiniGame::~C_MiniGame() = default;

void C_MiniGame::SendGameMessage(const TString& message) {
  if (message == "quit") {
    // Reported at once where the game asks, and then never again at the
    // fade's end.
    if (Leave(kExitQuit) && mProtocol.quitAtOnce) Report();
  } else if (message == "skip") {
    // Checked before the rewards rather than left to Leave, so a repeated "skip" cannot add a
    // second pearl.
    if (mLeaving) return;
    if (mProtocol.bigPearl) AddBigPearl();
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->UnlockEncyclopediaEntry();
    Leave(kExitSkip);
  } else if (message == "startofhelp") {
    // Only from play or the help itself: a help opened during a fade or a
    // celebration must not resume play when it closes.
    if (mLeaving) return;
    if (IsPlayState(mState)) {
      mResumeState = mState;
      mState = kMGStateHelp;
      OnHelpChanged(true);
    } else if (mState == kMGStateOpenHelp || mState == kMGStateHelp) {
      // The help is already open or about to open, so mResumeState is left alone; overwriting it
      // would lose the play state to return to.
      mState = kMGStateHelp;
    }
  } else if (message == "endofhelp") {
    // Only marks the help as closed; StepState restores the texts, the state and the buttons in
    // the next update.
    if (!mLeaving && mState == kMGStateHelp) mState = kMGStateHelpClosed;
  } else if (message == "startofpause") {
    // Only play pauses; the state it held comes back with the pause's end.
    if (!mProtocol.pause || mLeaving || !IsPlayState(mState)) return;
    mResumeState = mState;
    mState = kMGStatePause;
    OnPauseChanged(true);
  } else if (message == "endofpause") {
    if (!mProtocol.pause || mState != kMGStatePause) return;
    // A pause ends at once, without waiting for an update. The state is restored first, so
    // OnPauseChanged already sees the play state.
    mState = mResumeState;
    mResumeState = -1;
    OnPauseChanged(false);
  } else if (message == "endoffailsuccess") {
    if (mLeaving) return;
    if (mState == kMGStateResultDialog) {
      if (mProtocol.bigPearl) AddBigPearl();
      Leave(kExitResultClosed);
    } else {
      OnFailDialogEnded();
    }
  } else if (message == "togglefullscreen") {
    mSkipCover.Update(mTickCount, NamedWindows(), true);
  }
}

// The first exit wins: a "skip" sent during the fade of a "quit" changes nothing, and the reason
// remains kExitQuit.
bool C_MiniGame::Leave(int32_t exitReason) {
  if (mLeaving) return false;
  mLeaving = true;
  SetGameButtonsEnabled(false);
  StartFade(true, mProtocol.cover);
  mExitReason = exitReason;
  return true;
}

// In mode 1 a body label "rules" becomes "rules_short". Other modes write two empty strings, which
// replaces labels set earlier.
void C_MiniGame::SetHelpTexts(int32_t mode) {
  std::string title, body;
  if (mode == 0 || mode == 1) {
    title = mProtocol.helpTitle;
    body = mProtocol.helpBody;
    if (mode == 1) body += "_short";
  }
  SetLuaString("gMG_HelpTitleStringID", title);
  SetLuaString("gMG_HelpBodyStringID", body);
}

void C_MiniGame::InitProtocolStart(const TWindowStyle& style) {
  TWindow::Init(style);
  if (C_PlayerProgress* progress = GetPlayerProgress()) {
    if (mProtocol.stopMusic) {
      progress->StopMusic();
    } else {
      progress->PlayStageMusic();
    }
  }
  SetAnimTiming(kUpdateMs, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
}

void C_MiniGame::InitProtocolEnd() {
  SetGameButtonsEnabled(false);
  mSkipCover.Init(NamedWindows());
  // Only the first help is short; StepState switches to the full text once it has closed.
  SetHelpTexts(1);
  StartFade(false, mProtocol.cover);
  mTickCount = 0;
  Repaint();
}

// The count rises before the state is handled, so the first update after a reset to 0 sees tick 1,
// and the modulo tests on mTickCount do not fire straight away.
bool C_MiniGame::OnAnimate() {
  ++mTickCount;
  mSkipCover.Update(mTickCount, NamedWindows(), false);
  StepState();
  Repaint();
  return true;
}

void C_MiniGame::StepState() {
  switch (mState) {
    case kStateFadedIn:
      mState = kMGStateOpenHelp;
      break;
    case kMGStateOpenHelp:
      // The state first: the dialog may report before the call returns.
      mState = kMGStateHelp;
      // This help interrupted no play state, and -1 makes its end lead to PlayStateAfterHelp.
      mResumeState = -1;
      OnHelpChanged(true);
      if (TWindowManager* manager = TWindowManager::Instance()) manager->RunScriptInWindow(this, kHelpDialog);
      break;
    case kMGStateHelpClosed:
      SetHelpTexts(0);
      // Back where the help came in; the first help leads into play.
      mState = mResumeState != -1 ? mResumeState : PlayStateAfterHelp();
      mResumeState = -1;
      SetGameButtonsEnabled(true);
      OnHelpChanged(false);
      break;
    case kMGStateWon:
      StepCelebration(true, true);
      break;
    case kStateFadedOut:
      // Reported once: the screen may live on for an update or two while it closes.
      if (mExitReason == kExitQuit || mExitReason == kExitSkip || mExitReason == kExitResultClosed) Report();
      break;
    default:
      break;
  }
}

// Needs mExitReason to be set, as Leave does. Only kExitQuit gives the quit outcome; a skip and a
// closed result both count as an ended mini game. With quitAtOnce the call comes before the fade
// is over, and the later one from kStateFadedOut stops at mReported.
void C_MiniGame::Report() {
  if (mReported) return;
  mReported = true;
  if (C_PlayerProgress* progress = GetPlayerProgress())
    progress->FinishStage(mExitReason == kExitQuit ? kOutcomeQuitToMenu : kOutcomeMiniGameEnded);
  OnReported();
}

void C_MiniGame::EnterWon() {
  SetGameButtonsEnabled(false);
  mState = kMGStateWon;
  mTickCount = 0;
}

// Counted from a reset to 0, the effects play at ticks 115 and 230 and the dialog opens at 250.
// The new state then ends the calls from StepState, so the dialog opens once.
void C_MiniGame::StepCelebration(bool effects, bool unlock) {
  if (effects && mTickCount % kCelebrationEvery == 0) PlayWinEffectsBig();
  if (mTickCount % kResultDialogAt != 0) return;
  OpenResultDialog(SuccessLabel());
  mState = kMGStateResultDialog;
  if (unlock)
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->UnlockEncyclopediaEntry();
}

void C_MiniGame::OpenResultDialog(const char* label) {
  SetLuaString("gFailSuccesStringID", label ? label : "");
  if (TWindowManager* manager = TWindowManager::Instance()) manager->RunScriptInWindow(this, kResultDialog);
}

// One clock reading serves the entities, the game and the fade, so a frame moves everything to the
// same moment.
void C_MiniGame::OnFrameMove() {
  const uint32_t time = ClockTime();
  EachEntity([time](C_Entity& entity) { entity.Step(time); });
  StepGame(time);
  StepProtocolEnd(time);
}

void C_MiniGame::Draw() {
  TDraw2dScope scope;
  const uint32_t time = ClockTime();
  EachEntity([time](C_Entity& entity) { entity.Draw(time); });
  DrawGame(time);
  DrawProtocolEnd(time);
}

void C_MiniGame::StepProtocolEnd(uint32_t time) {
  if (mEffectRoot) mEffectRoot->FrameMove(TDrawParams(), -1);
  StepFade(time, mProtocol.cover);
}

void C_MiniGame::DrawProtocolEnd(uint32_t) {
  if (mEffectRoot) mEffectRoot->Draw(TDrawParams(), -1);
}

uint32_t C_MiniGame::ClockTime() {
  TAnimTask* task = GetAnimTask();
  return task ? task->GetTime() : 0;
}

// The count is zeroed first, so without player progress a caller gets an empty table and its loop
// does not run.
const SceneElement* C_MiniGame::StageElements(int32_t& count) const {
  count = 0;
  const C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? progress->GetStageElements(count) : nullptr;
}

const SceneEffect* C_MiniGame::StageEffects(int32_t& count) const {
  count = 0;
  const C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? progress->GetStageEffects(count) : nullptr;
}

// Gives null when the screen has no parent window, so callers have to check the result.
TWindow* C_MiniGame::FindNamed(const char* name) const {
  TWindow* parent = NamedWindows();
  return parent ? parent->FindChild(name, -1) : nullptr;
}
