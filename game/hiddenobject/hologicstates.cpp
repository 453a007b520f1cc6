// The visit's state machine, the dialogs' named messages and the outcome
// handed to the progress.
#include "core/base/log.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/screenclosing.h"
#include "game/shell/host/scriptcall.h"
#include "game/shell/progress/usersettings.h"

namespace {

constexpr float kFadeSpeed = -0.08f;

void LandFlights(bool show) {
  if (C_PlayerProgress* progress = GetPlayerProgress()) progress->GetInventory().FinishFlights(show);
}

}  // namespace

bool C_HOLogic::OnAnimate() {
  Invalidate();
  // A screen asked for is not there yet: the state that waits for it would
  // take it for closed.
  if (IsScreenOnItsWay()) return true;
  // A late frame runs several steps at once: one that opened a screen leaves
  // the next ones under it, where the visit waits as its clock does.
  if (IsUnderAnotherScreen()) return true;
  PrepareGoalEffects();
  EndHintOnceFound();
  C_PlayerProgress* progress = GetPlayerProgress();

  // A fade or landing seen by the frame while something was open above is
  // judged only now that the visit plays on top again.
  if (mCompletionCheckPending && (mState == kStatePlaying || mState == kStateTutorialRunning)) {
    mCompletionCheckPending = false;
    if (IsSceneComplete()) mFinishPending = 1;
  }

  switch (mState) {
    case kStateFadedIn:
      mState = kStateStart;
      ReopenScenePuzzle();
      break;
    case kStateStart:
      if (C_GameAssets* overlay = GetGameAssets()) overlay->StartAmbientLoops();
      if (VerifyTutorial()) {
        mState = kStateTutorialQuestion;
      } else if (ShowStartDialog()) {
        mState = kStateDialogOpen;
      } else {
        mState = kStatePlaying;
      }
      break;
    case kStateDialogOpen:
      // The dialog sits above the visit while it is open, so a step here
      // means it closed without its message.
      WriteLog("Warning: an in-scene dialog closed without \"endofingamedialog\"; the visit goes on");
      SendGameMessage("endofingamedialog");
      break;
    case kStateTutorialQuestion:
      WriteLog("Warning: the tutorial's question closed without an answer; taken as declined");
      SendGameMessage("noshowtutorial");
      break;
    case kStateDialogDone:
      if (!LaunchQueuedPuzzle()) mState = kStatePlaying;
      break;
    case kStatePlaying:
      // On top again: a dialog that held back a puzzle has gone.
      if (LaunchQueuedPuzzle()) break;
      UpdateIdleHead();
      break;
    case kStateScenePuzzle:
      if (!progress || progress->GetScenePuzzleIndex() == -1) {
        RebindMessages();
        RepaintClickPlane(false);
        PlayDeferredEffect();
        mState = kStatePlaying;
      } else {
        mExitReason = kExitQuit;
        StartFade(true, kHOCover);
      }
      break;
    case kStateNavPuzzleOpen:
      mState = kStateNavPuzzleClosed;
      break;
    case kStateNavPuzzleClosed: {
      TString effect;
      TVec2 point;
      if (UpdateSceneAfterNavPuzzle(effect, point)) {
        if (effect.IsNotEmpty()) PlayEffectAt(effect, point);
        mState = kStateAfterNavPuzzle;
      }
      break;
    }
    case kStateAfterNavPuzzle:
      RebindMessages();
      RepaintClickPlane(false);
      mState = kStatePlaying;
      break;
    case kStateCloseUpOpen:
      mState = kStateCloseUpClosed;
      break;
    case kStateCloseUpClosed: {
      int32_t item = -1;
      if (ApplyEyeWindowResult(item)) {
        FoundItem(item, -1);
        // The hotspot whose close-up it was, not another of its kind.
        if (mCloseUpHotspot >= 0 && mCloseUpHotspot < static_cast<int32_t>(mHotspotEntities.size())) {
          C_PictureEntity& hotspot = mHotspotEntities[static_cast<size_t>(mCloseUpHotspot)];
          // Done with while it fades: a second click must not open it again.
          hotspot.SetAlphaSpeed(kFadeSpeed).SetDisabled(true);
          if (progress) progress->SetElementState(hotspot.GetId(), kElemStateRemoved);
          RepaintHotspotPlane(false);
        }
      } else {
        // Waiting would freeze the visit: no later step changes the code.
        WriteLog("Warning: close-up code %d has no outcome; the visit goes on",
                 progress ? progress->GetCloseUpCode() : -1);
      }
      mCloseUpHotspot = -1;
      mState = kStateAfterCloseUp;
      break;
    }
    case kStateAfterCloseUp:
      RebindMessages();
      mState = kStatePlaying;
      break;
    case kStateComplete:
      if (ShowWinDialog()) {
        mState = kStateWinDialog;
      } else {
        mState = kStateWon;
        mFinishPending = 1;
      }
      break;
    case kStateWinDialog:
      // The dialog sits above the visit while it is open, so a step here
      // means it closed without its message.
      WriteLog("Warning: the win dialog closed without \"endofwindialog\"; the visit ends as won");
      mState = kStateWon;
      mFinishPending = 1;
      break;
    case kStateFadedOut:
      if (!CarryOutExit()) return false;
      break;
    case kStateTutorialAccepted:
    case kStateTutorialDeclined:
      StartTutorial(mState == kStateTutorialAccepted ? 0 : 1);
      mState = ShowStartDialog() ? kStateDialogOpen : kStateTutorialRunning;
      break;
    case kStateTutorialRunning:
      if (!StepTutorial()) mState = kStatePlaying;
      break;
    default:
      break;
  }

  if (mFinishPending && mState != kStateWinDialog && mState != kStateFadingOut) {
    mExitReason = kExitWon;
    StartFade(true, kHOCover);
  }
  RetireFadedItems();
  if (C_GameAssets* overlay = GetGameAssets()) overlay->UpdateAmbientSounds(Now());
  return true;
}

void C_HOLogic::RetireFadedItems() {
  for (C_PictureEntity& item : mItemEntities) {
    if (item.IsHidden() || item.GetAlphaSpeed() >= 0 || item.GetAlpha() > 0) continue;
    item.SetHidden(true);
    for (size_t e = 0; e < mFindList.size(); ++e) {
      FindListEntry& entry = mFindList[e];
      if (!(entry.name == item.GetName())) continue;
      --entry.remaining;
      if (mFindMode == kFindShapes) {
        UpdateShapeEntry(static_cast<int32_t>(e));
      } else {
        UpdateWordEntry(static_cast<int32_t>(e));
      }
      if (entry.remaining <= 0) {
        if (IsSceneComplete()) {
          mFinishPending = 1;
          mState = kStateComplete;
        } else {
          FillFreeSlot();
        }
      }
      break;
    }
  }
}

bool C_HOLogic::CarryOutExit() {
  C_PlayerProgress* progress = GetPlayerProgress();
  // The recharge goes on in the next scene, whatever the way out.
  if (progress) progress->SetHintProcess(mHintButton.Frames().frame);
  switch (mExitReason) {
    case kExitQuit:
      LandFlights(mInventoryOpen != 0);
      if (progress) progress->FinishStage(kOutcomeQuitToMenu);
      CloseScreens();
      mExitReason = kExitNone;
      return true;
    case kExitWon:
      // An item still flying is carried, as on the other ways out.
      LandFlights(mInventoryOpen != 0);
      if (progress) {
        progress->SetOutcome(kOutcomeSceneWon);
        progress->MarkStageDone();
        progress->UnlockEncyclopediaEntry();
      }
      CloseScreens();
      mFinishPending = 0;
      return false;
    case kExitMap:
      LandFlights(mInventoryOpen != 0);
      if (progress) {
        progress->SetOutcome(kOutcomeToMap);
        // The story saves a won or quit visit, the shutdown an open one; a
        // visit left for the map is saved here, or a game closed on the map
        // would lose its finds.
        if (C_UserSettings* settings = GetUserSettings()) progress->Save(settings->GetCurrentUser());
      }
      CloseScreens();
      mExitReason = kExitNone;
      return true;
    default:
      mExitReason = kExitNone;
      return true;
  }
}

void C_HOLogic::SendGameMessage(const TString& message) {
  if (message == "quit") {
    mExitReason = kExitQuit;
    StartFade(true, kHOCover);
  } else if (message == "endofingamedialog") {
    if (mTutorial.active) {
      mState = kStateTutorialRunning;
    } else if (mState == kStateWinDialog) {
      mState = kStateWon;
      mFinishPending = 1;
    } else {
      mState = kStateDialogDone;
    }
  } else if (message == "endofwindialog") {
    if (mState != kStateWinDialog) return;
    mState = kStateWon;
    mFinishPending = 1;
  } else if (message == "showtutorial") {
    mState = kStateTutorialAccepted;
  } else if (message == "noshowtutorial") {
    mState = kStateTutorialDeclined;
  } else if (message == "skiptutorial") {
    EndTutorial();
  } else if (message == "endofpause") {
    if (IsSceneComplete()) mFinishPending = 1;
  }
}

bool C_HOLogic::ShowWinDialog() {
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
  C_PlayerProgress* progress = GetPlayerProgress();
  TString textId, head;
  if (!progress || !progress->GetWinDialog(textId, head)) return false;
  // Through the Lua API: the ids are data.
  SetScriptGlobal("gWinDialogStringID", textId);
  SetScriptGlobal("gWinDialogHead", head);
  RebindMessages();
  // A dialog that cannot open would leave an empty screen that nobody can
  // close above the scene; without it the visit ends at once.
  return OpenModalScript(kHOWinDialogScript);
}

void C_HOLogic::CompletePendingActions() {
  bool pathRunning = false;
  for (const C_SplineAnimEntity& path : mPathAnimEntities) pathRunning = pathRunning || !path.IsHidden();
  if (pathRunning) CompleteFollowUps();
  LandFlights(mInventoryOpen != 0);
}

void C_HOLogic::CloseScreens() {
  CompleteFollowUps();
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
  CloseScreensDownTo(nullptr);
}

void C_HOLogic::ClickMap() {
  if (mTutorial.active || mState != kStatePlaying) return;
  mExitReason = kExitMap;
  StartFade(true, kHOCover);
}

void C_HOLogic::ClickMenu() {
  LandFlights(mInventoryOpen != 0);
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
  // Nor may a pause screen that cannot open stay above the scene empty.
  OpenModalScript(kPauseScript);
}
