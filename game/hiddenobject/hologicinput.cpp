// The pointer and the keys: hover, release dispatch, found items, carried
// items on hotspots, misclicks.
#include "core/text/markupparser.h"
#include "core/widgets/text.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/effects/gameassets.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/screencontrols.h"
#include "game/shell/screens/screentext.h"
#include "game/shell/progress/usersettings.h"

namespace {

// Taken things fade out instead of vanishing, and are disabled at the same moment so that a second
// click cannot take them again. While the speed is not 0, the hint counts a visible one as still
// on its way.
constexpr float kFadeSpeed = -0.08f;
constexpr uint32_t kMisclickSeriesMs = 3000;
constexpr uint32_t kHeadBlinkMs = 4500;
constexpr uint32_t kIdleMs = 10033;
// An object with this code opens a dialog when found and never flies into the bag.
constexpr int32_t kDialogObject = 1101;
constexpr int32_t kBarTop = 520;
constexpr int32_t kBarLeft = 138;

// Clicks here are on the strip, never misclicks.
const TRect kHudRects[] = {TRect(0, 510, 800, 600), TRect(0, 488, 120, 600), TRect(625, 496, 800, 600),
                           TRect(303, 498, 450, 600)};

// Right and bottom edges are outside: with a right edge of 800, x 799 is in and 800 is not.
bool InRect(const TRect& r, const TPoint& p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool OverBar(const TPoint& p) { return p.y >= kBarTop && p.x >= kBarLeft; }

// The position is the picture's top left corner, so half its size leads to the middle, where the
// bursts are placed.
TVec2 Centre(const C_Entity& entity) {
  return entity.GetPosition() + TVec2(static_cast<float>(entity.GetPictureWidth() / 2),
                                      static_cast<float>(entity.GetPictureHeight() / 2));
}

C_Inventory* Bar() {
  C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? &progress->GetInventory() : nullptr;
}

bool IsTester() {
  C_UserSettings* settings = GetUserSettings();
  return settings && settings->IsTester();
}

void SetCursor(int32_t kind) {
  if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kind, false);
}

}  // namespace

// Presses and releases restart the idle wait that UpdateIdleHead measures; moving the pointer does
// not.
void C_HOLogic::NoteInput() { mLastInputTime = Now(); }

void C_HOLogic::ResetBarHover() {
  if (C_Inventory* bar = Bar()) bar->SetAllButtonStates(C_ButtonEntity::kNormal);
}

// A press only names what lies under it. Everything that changes the scene waits for the release
// in OnMouseUp.
bool C_HOLogic::OnMouseDown(TPoint point) {
  NoteInput();
  if (mState != kStatePlaying && mState != kStateTutorialRunning) return true;
  ResetBarHover();
  C_Inventory* bar = Bar();
  // The name shows only with an empty hand; having no inventory counts as empty.
  return HoverHotspot(point, !bar || bar->GetHeldItem() == -1);
}

bool C_HOLogic::HoverHotspot(const TPoint& point, bool mayLabel) {
  // The click plane gives index + 1 and 0 for nothing, so 0 becomes -1 and fails the range test
  // below.
  const int32_t index = static_cast<int32_t>(GetHotspotClickId(point)) - 1;
  if (index < 0 || index >= static_cast<int32_t>(mHotspotEntities.size())) return false;
  const C_PictureEntity& hotspot = mHotspotEntities[static_cast<size_t>(index)];
  if (hotspot.IsHidden()) return false;
  if (mayLabel && hotspot.GetName().IsNotEmpty()) {
    ShowBubble(hotspot.GetName(), true);
    mMisclicks.Clear();
  }
  C_Inventory* bar = Bar();
  // A close-up shows the eye even with an item in hand, because a click there looks into it and
  // does not use the item.
  SetCursor(hotspot.GetKind() == kElemHotspotState ? kCursorEye
            : bar && bar->GetHeldItem() != -1 ? kCursorHand
                                                    : kCursorHot);
  return true;
}

bool C_HOLogic::OnMouseMove(TPoint point) {
  // During the penalty the spiral moves the cursor, and a hover must not bring back another one.
  if (mState == kStatePenalty) return true;
  // Hidden before the bar is looked at, so that an item's name further down can show the bubble
  // again in the same move.
  mBubble.shown = 0;
  if (!HoverHotspot(point, false)) SetCursor(kCursorNormal);
  const auto near = [&point](const TVec2& at) {
    const float dx = static_cast<float>(point.x) - at.x, dy = static_cast<float>(point.y) - at.y;
    return dx * dx + dy * dy < 1089.0f;
  };
  // While the hint is recharging the button does not light up.
  mHintButton.SetState(near(mHintButton.GetPosition()) && !mHintButton.IsPlaying() ? C_ButtonEntity::kOver
                                                                                   : C_ButtonEntity::kNormal);
  C_Inventory* bar = Bar();
  if (!mInventoryOpen) {
    // Goes through SetBagState and not straight to the button, so a bag locked by a flight ignores
    // the pointer.
    SetBagState(near(mBagButton.GetPosition()) ? C_ButtonEntity::kOver : C_ButtonEntity::kNormal, false);
  } else if (bar) {
    // All are reset first, or the one the pointer has just left would stay lit.
    bar->SetAllButtonStates(C_ButtonEntity::kNormal);
    bar->MoveHeldItemTo(point);
    const int32_t position = BarPositionAt(point);
    if (OverBar(point) && position != -1) {
      bar->SetButtonStateAtBarPosition(position, C_ButtonEntity::kOver);
      const TString id = bar->GetItemIdAtBarPosition(position);
      if (bar->GetHeldItem() == -1 && id.IsNotEmpty()) ShowBubble(id, false);
    }
  }
  if (IsTester()) {
    if (TText* text = FindText(GetParent(), kHOMousePosText)) {
      text->ChangeZOrder(TWindow::kToTop);
      const int32_t value = static_cast<int32_t>(GetClickId(point)) - 1;
      if (value >= 0 && value < static_cast<int32_t>(mItemEntities.size())) {
        // A gem's name has no text: the readout shows the name itself.
        const TString name = GetScreenStringIfAny(mItemEntities[static_cast<size_t>(value)].GetName());
        text->SetLabel(EscapeMarkup(TString::Format("%d, %d  %s", point.x, point.y, name.CStr())));
      } else {
        text->SetLabel(TString::Format("%d, %d", point.x, point.y));
      }
    }
  }
  return true;
}

bool C_HOLogic::OnMouseButton(TPoint, int button) {
  C_Inventory* bar = Bar();
  if (button != 0 || !bar) return false;
  const int32_t held = bar->GetHeldItem();
  // Sends the carried item off just as UseHotspot does when a hotspot does not take it.
  if (held != -1) bar->StartFlight(nullptr, held);
  return false;
}

// The order decides who gets the click: tutorial, then strip, close-up, navigation puzzle, open
// bar, and objects last. Moving a branch changes what wins where things overlap.
bool C_HOLogic::OnMouseUp(TPoint point) {
  NoteInput();
  if (mState != kStatePlaying && mState != kStateTutorialRunning) return true;
  ResetBarHover();
  const int32_t clickId = GetClickId(point);
  if (mTutorial.active) {
    TutorialClick(point, clickId);
    return true;
  }
  if (HandleHudClick(point)) return true;
  int32_t index = -1;
  const int32_t code = HotspotCodeAt(point, clickId, index);
  // The index tells whether a hotspot was hit at all. The code cannot, since a visible hotspot may
  // itself have code -1.
  const bool closeUp = index >= 0 && mHotspotEntities[static_cast<size_t>(index)].GetKind() == kElemHotspotState;
  if (closeUp) {
    // Close-ups go ahead of the open bar, and the last argument keeps a carried item from being
    // used on them.
    UseHotspot(point, clickId, index, code, true);
    mMisclicks.Clear();
  } else if ((clickId == 0 || !ItemTakesClick(clickId - 1)) && code != -1 && LaunchNavigationPuzzle(code)) {
    // The hotspot is drawn over the objects: one under it that the click
    // cannot find (not listed, found already) leaves it the click.
    mMisclicks.Clear();
    // With the state changed, further presses and releases return at the top of their handlers.
    mState = kStateNavPuzzleOpen;
    return true;
  } else if (mInventoryOpen) {
    // Called even with no hotspot hit (index -1), because it also handles objects and the bar's
    // own positions.
    UseHotspot(point, clickId, index, code, false);
  } else if (clickId != 0 && ItemClick(clickId - 1)) {
    mMisclicks.Clear();
  }
  // Clicks that did something get here too; the series was cleared for them, so they do not add to
  // earlier misses.
  CountMisclick(point);
  return false;
}

// A hidden hotspot counts as none: both the index and the returned code are then -1.
int32_t C_HOLogic::HotspotCodeAt(const TPoint& point, int32_t, int32_t& index) const {
  index = -1;
  const int32_t at = static_cast<int32_t>(GetHotspotClickId(point)) - 1;
  if (at < 0 || at >= static_cast<int32_t>(mHotspotEntities.size())) return -1;
  const C_PictureEntity& hotspot = mHotspotEntities[static_cast<size_t>(at)];
  if (hotspot.IsHidden()) return -1;
  index = at;
  return hotspot.GetCode();
}

// The one place that judges a click on an object. ItemTakesClick only asks and ItemClick acts, and
// sharing this keeps their answers the same. The entry is set only for kListed; a value other than
// 1 or 3 finds nothing.
C_HOLogic::TClickFind C_HOLogic::ItemClickFinds(int32_t index, int32_t& entry) const {
  entry = -1;
  if (index < 0 || index >= static_cast<int32_t>(mItemEntities.size())) return TClickFind::kNothing;
  const C_PictureEntity& item = mItemEntities[static_cast<size_t>(index)];
  if (item.IsHidden() || item.IsDisabled()) return TClickFind::kNothing;
  if (item.GetValue() == 3) return TClickFind::kGem;
  if (item.GetValue() == 1) entry = EntryOfItem(index);
  return entry != -1 ? TClickFind::kListed : TClickFind::kNothing;
}

bool C_HOLogic::ItemTakesClick(int32_t index) const {
  int32_t entry = -1;
  return ItemClickFinds(index, entry) != TClickFind::kNothing;
}

bool C_HOLogic::ItemClick(int32_t index) {
  int32_t entry = -1;
  switch (ItemClickFinds(index, entry)) {
    case TClickFind::kNothing:
      return false;
    case TClickFind::kListed:
      return FoundItem(index, entry);
    case TClickFind::kGem:
      break;
  }
  C_PictureEntity& item = mItemEntities[static_cast<size_t>(index)];
  C_PlayerProgress* progress = GetPlayerProgress();
  Invalidate();
  StartGoalEffectA(Centre(item));
  PlaySound("050", false);
  PlayHead(C_GameAssets::kHeadSmile);
  if (progress) {
    // Read before the gem is added: the hotspot effects start only when this gem brings the very
    // first reward.
    const bool hadReward = progress->HasAnyReward();
    progress->AddGem(item.GetId());
    TString textId, head;
    if (progress->TakeNextReward(textId, head)) ShowIngameDialog(textId, head);
    // A reward may have changed the factor, so the hint's wait is computed anew.
    mHintButton.Frames().interval = static_cast<int32_t>(2000.0f * progress->GetHintDelayFactor());
    if (!hadReward && progress->HasAnyReward()) StartHotspotEffects();
  }
  UpdateGemTexts();
  item.SetAlphaSpeed(kFadeSpeed).SetDisabled(true);
  return true;
}

// The index must already be in range; ItemClickFinds sees to that. The first matching entry wins.
int32_t C_HOLogic::EntryOfItem(int32_t index) const {
  const C_PictureEntity& item = mItemEntities[static_cast<size_t>(index)];
  for (size_t e = 0; e < mFindList.size(); ++e) {
    const FindListEntry& entry = mFindList[e];
    // An entry without a slot is still waiting and not shown, so its object cannot be found yet.
    if (entry.slot == -1 || !(entry.name == item.GetName())) continue;
    // Several shapes may share a name, so here the element itself has to match as well.
    if (mFindMode == kFindShapes && entry.elementId != item.GetId()) continue;
    return static_cast<int32_t>(e);
  }
  return -1;
}

// The code chooses what follows: the dialog object may open its dialog, another code sends the
// object into the bag, and -1 sets off the second burst at its list entry. UseHotspot calls this
// with entry -1, and with index -1 when the hotspot yields no object, which ends at the range
// test.
bool C_HOLogic::FoundItem(int32_t index, int32_t entry) {
  if (index < 0 || index >= static_cast<int32_t>(mItemEntities.size())) return false;
  C_PictureEntity& item = mItemEntities[static_cast<size_t>(index)];
  const int32_t code = item.GetCode();
  C_PlayerProgress* progress = GetPlayerProgress();
  StartGoalEffectA(Centre(item));
  PlaySound("050", false);
  if (progress) progress->RegisterFoundElement(item.GetId());
  UpdateFoundText();
  if (code == kDialogObject) {
    if (item.GetGroup() >= 18100 && item.GetGroup() <= 18104) ShowHotspotDialog(item.GetGroup());
  } else if (code != -1) {
    if (C_Inventory* bar = Bar()) bar->StartFlight(&item, -1);
    // Recorded at once, without waiting for the flight or the fade to finish.
    if (progress) progress->SetElementState(item.GetId(), kElemStateRemoved);
  } else {
    StartGoalEffectB(FindListPosition(entry));
  }
  item.SetAlphaSpeed(kFadeSpeed).SetDisabled(true);
  Invalidate();
  return true;
}

// True means a visible object lay under an empty hand, not that it was found: ItemClick's answer
// is dropped. UseHotspot then clears the misclicks even for an object that is not listed.
bool C_HOLogic::TryItemUnderPointer(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(mItemEntities.size())) return false;
  C_Inventory* bar = Bar();
  if (bar && bar->GetHeldItem() != -1) return false;
  if (mItemEntities[static_cast<size_t>(index)].IsHidden()) return false;
  ItemClick(index);
  return true;
}

// Works in turn through the object under the pointer, the close-up, the carried item on the
// hotspot, and the bar position. A close-up click ends after the second.
void C_HOLogic::UseHotspot(const TPoint& point, int32_t clickId, int32_t hotspotIndex, int32_t code,
                           bool closeUpClick) {
  if (clickId > 0 && TryItemUnderPointer(clickId - 1)) mMisclicks.Clear();
  if (closeUpClick) {
    if (OpenEyeWindow(code, hotspotIndex)) {
      mState = kStateCloseUpOpen;
      mMisclicks.Clear();
    }
    return;
  }
  C_Inventory* bar = Bar();
  C_PlayerProgress* progress = GetPlayerProgress();
  const int32_t held = bar ? bar->GetHeldItem() : -1;
  if (held != -1) {
    const InventorySlot* slot = bar->GetSlot(held);
    const int32_t group = slot ? slot->group : -1;
    const bool validHotspot = hotspotIndex >= 0 && hotspotIndex < static_cast<int32_t>(mHotspotEntities.size());
    // An item fits by its own code or by its group: item 5 fits code 5, and an item of group 2
    // also fits sub-code 2. Group -1 means no group and must not match a sub-code of -1.
    // PlaceTaking uses the same rule for hints on plain hotspots.
    const bool fits = code != -1 && (code == held || (group != -1 && validHotspot &&
                                                      mHotspotEntities[static_cast<size_t>(hotspotIndex)].GetSubCode() == group));
    if (fits) {
      bar->RemoveItem(held, true);
      bar->ShowPage(mInventoryOpen != 0);
      C_PictureEntity* used = validHotspot ? &mHotspotEntities[static_cast<size_t>(hotspotIndex)] : nullptr;
      for (size_t h = 0; !used && h < mHotspotEntities.size(); ++h)
        if (mHotspotEntities[h].GetCode() == held) used = &mHotspotEntities[h];
      if (used) {
        used->SetAlphaSpeed(kFadeSpeed).SetDisabled(true);
        if (progress) progress->SetElementState(used->GetId(), kElemStateRemoved);
      }
      // Filled in by ApplySceneAction; what stays -1 is skipped, as with the object passed to
      // FoundItem.
      int32_t item = -1, puzzle = -1, dialog = -1;
      ApplySceneAction(code, hotspotIndex, item, puzzle, dialog);
      if (mEffectRequest.playNow) PlayEffectAt(mEffectRequest.effect, mEffectRequest.point);
      // Has to follow ApplySceneAction, since it reads the effect request belonging to this
      // action. PlayDeferredEffect shows the result later.
      PrepareDeferredEffect();
      FoundItem(item, -1);
      OpenReactionScreens(dialog, puzzle);
      if (used) RepaintHotspotPlane(false);
    } else {
      // The wrong place: the item flies back, and the failed try does not add to the misclicks.
      bar->StartFlight(nullptr, held);
      ShowErrorBubble();
      mMisclicks.Clear();
    }
  }
  const int32_t position = BarPositionAt(point);
  if (bar && OverBar(point) && position != -1) {
    bar->SetButtonStateAtBarPosition(position, C_ButtonEntity::kNormal);
    // Reached whether or not something was carried, so a click on the bar can take an item in
    // hand.
    bar->SetHeldAtBarPosition(position, true);
    mMisclicks.Clear();
  }
}

// Four clicks within three seconds bring the penalty. At 0, 500, 1000 and 1500 ms the first opens
// the series with 1, the next two return, and the fourth makes 4 and goes on.
void C_HOLogic::CountMisclick(const TPoint& point) {
  for (const TRect& r : kHudRects)
    if (InRect(r, point)) return;
  const uint32_t now = Now();
  // The time runs from the first click of the series, not the latest. The unsigned difference
  // stays right when the clock wraps round.
  if (now - mMisclicks.firstTime >= kMisclickSeriesMs) {
    mMisclicks.count = 1;
    mMisclicks.firstTime = now;
    return;
  }
  if (++mMisclicks.count <= 3) return;
  C_PlayerProgress* progress = GetPlayerProgress();
  const float f = progress ? progress->GetMisclickPenaltyFactor() : 1.0f;
  // Start values for StepPenaltySpiral. A larger factor also makes larger steps, so the spiral
  // reaches its turning point in fewer of them.
  mMisclicks.radius = 10.0f * f;
  mMisclicks.radiusSpeed = 2.5f * f;
  mMisclicks.angle = 0;
  mMisclicks.clickPoint = TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
  SetCursor(kCursorNone);
  mState = kStatePenalty;
  mMisclicks.Clear();
  PlayHead(C_GameAssets::kHeadSurprised);
}

// Takes every visible object of value 1, whether or not its entry has a slot yet. There are no
// bursts, and dialog objects fade without their dialog.
void C_HOLogic::CollectAllListed() {
  C_PlayerProgress* progress = GetPlayerProgress();
  C_Inventory* bar = Bar();
  for (C_PictureEntity& item : mItemEntities) {
    if (item.IsHidden() || item.GetValue() != 1) continue;
    if (progress) progress->RegisterFoundElement(item.GetId());
    UpdateFoundText();
    if (item.GetCode() != -1 && item.GetCode() != kDialogObject) {
      if (bar) bar->StartFlight(&item, -1);
      if (progress) progress->SetElementState(item.GetId(), kElemStateRemoved);
    }
    item.SetAlphaSpeed(kFadeSpeed).SetDisabled(true);
  }
}

bool C_HOLogic::OnKeyDown(uint8_t key, int) {
  const signed char c = static_cast<signed char>(key);
  if (IsTester()) {
    if (c == 'q' || c == 'Q') {
      mFinishPending = 1;
    } else if (c == 9) {
      // Tab cycles through 0, 1, 2 and back to 0.
      mDebugMode = (mDebugMode + 1) % 3;
    } else if (c == ' ') {
      CollectAllListed();
    }
  }
  // Escape opens the menu only in normal play, and not once the scene is due to finish.
  if (c == 27 && mState == kStatePlaying && !mFinishPending) {
    ClickMenu();
    // The key's own Escape character follows it: it must not reach the
    // pause it has just opened, whose cancel button would close it again.
    if (TWindowManager* manager = TWindowManager::Instance()) manager->SetSwallowNextChar();
  }
  return false;
}

void C_HOLogic::UpdateIdleHead() {
  const uint32_t now = Now();
  // The blink comes first and at most one of the two plays in a call.
  if (mLastHeadTime + kHeadBlinkMs < now) {
    PlayHead(C_GameAssets::kHeadBlink);
    mLastHeadTime = now;
  } else if (mLastInputTime + kIdleMs < now) {
    // Counts as input, so the gape returns after another full wait and not on the next call.
    mLastInputTime = now;
    PlayHead(C_GameAssets::kHeadGape);
  }
}

