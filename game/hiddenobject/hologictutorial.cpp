// The tutorial of a new game's first visit: seven steps that walk the player
// through a find, the bag, using items and the scene's puzzle.
#include <algorithm>

#include "core/anim/animatedsprite.h"
#include "core/text/textlayout.h"
#include "game/content/names/contentnames.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/screentext.h"
#include "game/shell/progress/usersettings.h"

namespace {

// Steps run from 0 to 6, and this is also the upper clamp for indexing gTutorialHints, which
// therefore needs seven rows.
constexpr int32_t kLastStep = 6;
constexpr int32_t kTutorialItem = 82;  // the click-plane value of the first find
constexpr float kBagRadiusSquared = 1089;  // 33 pixels
constexpr uint32_t kSkipFlags = TWindow::kEnabled | TWindow::kVisible;
const TPoint kSkipAway(600, -100);
const TVec2 kTextOffset(118, 10);
// The cave's spinning-picture puzzle; the tutorial opens it without storing
// a puzzle number.
constexpr const char* kTutorialPuzzle = "scripts/mcg_spin_maiacave.lua";

TVec2 At(const TPoint& p) { return TVec2(static_cast<float>(p.x), static_cast<float>(p.y)); }

// Null without a progress, so callers test the pointer before use.
C_Inventory* Bar() {
  C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? &progress->GetInventory() : nullptr;
}

}  // namespace

// False, whether this is no first visit or the question could not open, lets the state machine go
// on to the start dialog or to play.
bool C_HOLogic::VerifyTutorial() {
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!progress || !progress->IsFirstSceneFirstVisit()) return false;
  RebindMessages();
  return OpenModalScript(kHOTutorialVerifyScript);
}

// Mode 0 begins at step 0; any other mode, as after a declined question, shows just the last step.
// The caller sets the visit's state afterwards, as a start dialog may come before the first step.
void C_HOLogic::StartTutorial(int32_t mode) {
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
  mTutorial.active = 1;
  mTutorial.arrow1 = LoadAnimatedSprite(kHOTutorialArrow, true);
  mTutorial.arrow2 = LoadAnimatedSprite(kHOTutorialArrow, true);
  mTutorial.step = mode == 0 ? 0 : kLastStep;
  // Cleared so that the first StepTutorial fills in the text and places the panel; the layout made
  // below starts out empty.
  mTutorial.stepShown = 0;
  mTutorial.stepDone = 0;
  mTutorial.puzzleOpened = 0;
  mTutorial.layout = std::make_shared<TTextLayout>(TString(), 470, 110, kTextAlignCenter | kTextAlignVCenter,
                                                   TString(kGameFont), 18, TColor(1, 1, 1, 1));
  // The hint is ready for the tutorial to show it.
  mHintButton.ShowLastFrame();
  mHintButton.Stop();
  SetHintReady(true);
  ShowTutorialSkip(true);
}

// Runs once per step of the visit while the tutorial is on. A new step is first put on screen,
// then later calls wait for its condition; clicks set stepDone or move the step on themselves.
// False means the tutorial has ended.
bool C_HOLogic::StepTutorial() {
  if (!mTutorial.active) return false;
  HOTutorialState& t = mTutorial;
  // OnAnimate returns early while another screen is on top, so getting here with the flag set
  // means the puzzle is gone.
  if (t.puzzleOpened) {
    // The puzzle has closed: the scene takes its messages and click plane back.
    t.puzzleOpened = 0;
    RebindMessages();
    RepaintClickPlane(false);
    PlayDeferredEffect();
  }
  const TutorialHint& row = gTutorialHints[std::clamp(t.step, 0, kLastStep)];
  if (!t.stepShown) {
    if (t.layout) {
      t.layout->SetText(GetScreenString(TString(row.textId)));
      t.layout->Layout();
    }
    t.dialog.SetPosition(At(row.pos));
    t.dialog.SetHidden(false);
    for (const std::shared_ptr<TAnimatedSprite>& arrow : {t.arrow1, t.arrow2})
      if (arrow) arrow->PlayAnimation("main");
    t.panelShown = 1;
    t.arrow1Shown = 1;
    // A row with pos3.x of -1 has no second arrow.
    t.arrow2Shown = row.pos3.x > -1 ? 1 : 0;
    t.stepDone = 0;
    t.stepShown = 1;
    return true;
  }
  C_Inventory* bar = Bar();
  // Clearing stepShown makes the next call lay out the new row; changing the step alone would
  // leave the old text standing.
  const auto next = [&t](int32_t step) {
    t.step = step;
    t.stepShown = 0;
  };
  // Waits for the item to be carried, not for the click that found it, so the bag step starts once
  // there is something in the bag.
  if (t.step == 1 && bar && bar->IsCarried(0)) {
    next(2);
  } else if (t.step == 3 && t.stepDone && bar && bar->IsCarried(1)) {
    next(4);
  } else if (t.step == 4 && t.stepDone) {
    // Not opened from the click (see TutorialClick): open it now.
    if (!CanOpenScreenNow()) return true;
    // The step moves on even if the puzzle fails to open; staying at 4 would try again on each
    // call and never let the player finish.
    t.puzzleOpened = OpenModalScript(kTutorialPuzzle) ? 1 : 0;
    next(5);
  }
  return true;
}

// Steps 0 and 5 advance on any click, 1 to 4 accept just the action they teach, and the last one
// ends the tutorial.
void C_HOLogic::TutorialClick(const TPoint& point, int32_t clickId) {
  mMisclicks.Clear();
  HOTutorialState& t = mTutorial;
  C_Inventory* bar = Bar();
  switch (t.step) {
    case 0:
    case 5:
      t.step = t.step + 1;
      t.stepShown = 0;
      return;
    case 1:
      if (clickId != kTutorialItem) return;
      // Panel and arrows go at once, while the step stays 1 until StepTutorial sees the item
      // carried and shows step 2.
      t.panelShown = t.arrow1Shown = t.arrow2Shown = 0;
      t.dialog.SetHidden(true);
      // Click-plane values are one above the item index, so 82 becomes item 81.
      ItemClick(clickId - 1);
      return;
    case 2: {
      const TVec2 bag = mBagButton.GetPosition();
      const float dx = static_cast<float>(point.x) - bag.x, dy = static_cast<float>(point.y) - bag.y;
      // Compares squared distances, so no root is needed: an offset of (20, 26) gives 1076 and
      // hits, while (33, 0) gives exactly 1089 and misses.
      if (dx * dx + dy * dy >= kBagRadiusSquared) return;
      SetBagState(C_ButtonEntity::kClicked, false);
      mInventoryOpen = 1;
      ShowInventoryBar(true);
      t.step = 3;
      t.stepShown = 0;
      return;
    }
    case 3:
      // It usually takes two clicks: one picks the item up and returns false, the next uses it.
      // Once stepDone is set, further clicks can't use anything until StepTutorial moves on.
      if (!t.stepDone && TutorialUseOrPick(point, clickId)) {
        t.stepDone = 1;
        t.panelShown = t.arrow2Shown = 0;
        t.dialog.SetHidden(true);
      }
      if (t.arrow1Shown && bar && bar->GetHeldItem() != -1) t.arrow1Shown = 0;
      return;
    case 4:
      if (!t.stepDone && TutorialUseOrPick(point, clickId)) {
        t.arrow1Shown = t.arrow2Shown = 0;
        t.stepDone = 1;
        // Undoes step 2: the bag button, the open flag and the bar must change together, as they
        // did when the bag was opened.
        SetBagState(C_ButtonEntity::kNormal, false);
        mInventoryOpen = 0;
        ShowInventoryBar(false);
        // The puzzle opens from the click, as a reaction's does: the screen
        // script waits for a message now, so the screen is there at once.
        if (CanOpenScreenNow()) {
          // Going to step 5 here keeps StepTutorial from opening the puzzle a second time. If no
          // screen can open now, the step stays 4 with stepDone set, and StepTutorial opens it
          // later.
          t.puzzleOpened = OpenModalScript(kTutorialPuzzle) ? 1 : 0;
          t.step = 5;
          t.stepShown = 0;
        }
      }
      return;
    default:
      EndTutorial();
      RepaintClickPlane(false);
      return;
  }
}

// Reports a use, not a pick-up, by comparing the bag before and after: the item held before the
// click must no longer be carried. With nothing held beforehand the answer is false, whatever the
// click did.
bool C_HOLogic::TutorialUseOrPick(const TPoint& point, int32_t clickId) {
  C_Inventory* bar = Bar();
  const int32_t held = bar ? bar->GetHeldItem() : -1;
  int32_t index = -1;
  const int32_t code = HotspotCodeAt(point, clickId, index);
  // Raised just around the call: LaunchScenePuzzle returns early while it is set, so a reaction's
  // puzzle stores no number and doesn't open on top of the tutorial's own.
  mTutorial.usingItem = 1;
  UseHotspot(point, clickId, index, code, false);
  mTutorial.usingItem = 0;
  // Used: the held item has left the bag.
  return held != -1 && bar && !bar->IsCarried(held);
}

// Reached from the last click and from the "skiptutorial" message, so it must work at any step. It
// puts the visit straight into play.
void C_HOLogic::EndTutorial() {
  ShowTutorialSkip(false);
  HOTutorialState& t = mTutorial;
  t.active = t.panelShown = t.arrow1Shown = t.arrow2Shown = 0;
  t.dialog.SetHidden(true);
  t.layout.reset();
  mState = kStatePlaying;
}

void C_HOLogic::HideTutorialSkip() { ShowTutorialSkip(false); }

void C_HOLogic::ShowTutorialSkip(bool show) {
  TWindow* button = GetParent() ? GetParent()->FindChild(kHOTutorialSkipButton, -1) : nullptr;
  if (!button) return;
  // The home position is read once, before the first move; reading it after a hide would save
  // (600, -100) as home and the button would never come back.
  if (!mTutorial.skipPlaced) {
    mTutorial.skipPlaced = true;
    mTutorial.skipHome = TPoint(button->GetRect().left, button->GetRect().top);
  }
  if (show) {
    button->SetPosition(mTutorial.skipHome);
    button->AddFlags(kSkipFlags);
  } else {
    button->SetPosition(kSkipAway);
    button->RemoveFlags(kSkipFlags);
  }
}

void C_HOLogic::DrawTutorial(uint32_t time) {
  const HOTutorialState& t = mTutorial;
  if (!t.active || !t.panelShown) return;
  // Text and arrows are drawn after the panel so that they lie on top of it.
  mTutorial.dialog.Draw(time);
  const TutorialHint& row = gTutorialHints[std::clamp(t.step, 0, kLastStep)];
  if (t.layout) t.layout->Draw(At(row.pos) + kTextOffset, static_cast<float>(t.layout->GetHeight()), 1.0f, 1.0f);
  if (t.arrow1Shown && t.arrow1) t.arrow1->Draw(TDrawParams(At(row.pos2), 1.0f), -1);
  if (t.arrow2Shown && t.arrow2) t.arrow2->Draw(TDrawParams(At(row.pos3), 1.0f), -1);
}

// Uses the same flags and positions as DrawTutorial; a change to one must be made in the other, or
// an arrow would animate unseen or stand still.
void C_HOLogic::MoveTutorialArrows() {
  const HOTutorialState& t = mTutorial;
  if (!t.active || !t.panelShown) return;
  const TutorialHint& row = gTutorialHints[std::clamp(t.step, 0, kLastStep)];
  if (t.arrow1Shown && t.arrow1) t.arrow1->FrameMove(TDrawParams(At(row.pos2), 1.0f), -1);
  if (t.arrow2Shown && t.arrow2) t.arrow2->FrameMove(TDrawParams(At(row.pos3), 1.0f), -1);
}
