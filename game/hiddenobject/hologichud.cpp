// The bottom strip: counters, find-list slots, bag and hint buttons, the
// inventory bar's windows and the misclick spiral.
#include <cmath>

#include "core/anim/animatedsprite.h"
#include "core/anim/animatedtexture.h"
#include "core/render/texture.h"
#include "core/text/markupparser.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/screencontrols.h"
#include "game/shell/screens/screentext.h"
#include "game/shell/progress/usersettings.h"

namespace {

// InitHudButtons places the buttons here as centred pictures, and the click tests measure from the
// same point, so moving a button moves its click circle with it.
const TVec2 kBagPosition(672, 545);
const TVec2 kHintPosition(762, 547);
const TVec2 kHintCaptionPosition(735, 515);
// Near compares squares and so needs no root: 33 * 33 = 1089, and a point exactly 33 away is
// already outside. OnMouseMove tests its hover with its own copy of the number; change both
// together.
constexpr float kButtonReachSquared = 1089;  // within 33 pixels
// Position n covers x from 138 + 60n to 197 + 60n, so the eighth ends at 617. The input code keeps
// its own copy of the left edge for its bar test.
constexpr int32_t kBarLeft = 138;
constexpr int32_t kBarStep = 60;
constexpr int32_t kBarPositions = 8;

bool Near(const TPoint& point, const TVec2& centre) {
  const float dx = static_cast<float>(point.x) - centre.x, dy = static_cast<float>(point.y) - centre.y;
  return dx * dx + dy * dy < kButtonReachSquared;
}

// Null without player progress, so callers test it before use.
C_Inventory* Bar() {
  C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? &progress->GetInventory() : nullptr;
}

}  // namespace

// Without progress both counts stay 0 and the strip reads 0/0. The text is escaped so that
// characters in the screen string are not taken as markup.
void C_HOLogic::UpdateFoundText() {
  TText* text = FindText(GetParent(), kHOItemFoundText);
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!text) return;
  int32_t toFind = 0, found = 0;
  if (progress) progress->GetFoundCounts(toFind, found);
  text->SetLabel(EscapeMarkup(TString::Format("%s %d/%d", GetScreenString(kHOItemsFoundLabel).CStr(), found, toFind)));
  Invalidate();
}

void C_HOLogic::UpdateGemTexts() {
  C_PlayerProgress* progress = GetPlayerProgress();
  int32_t total = 0, found = 0;
  if (progress) progress->GetGemCounts(total, found);
  if (TText* text = FindText(GetParent(), kHOGemFoundText))
    text->SetLabel(EscapeMarkup(TString::Format("%s %d/%d", GetScreenString(kHOGemsFoundLabel).CStr(), found, total)));
  // The picture stands for one gem by itself, and the number joins it from the second on: 1 shows
  // the picture alone, 3 shows it with "x3", 0 shows neither.
  const int32_t shown = progress ? progress->GetShownGems() : 0;
  ShowAndEnableControl(GetParent(), kHOGemPicture, shown >= 1);
  if (TText* text = FindText(GetParent(), kHOGemActiveText))
    text->SetLabel(shown < 2 ? TString() : TString::Format("x%d", shown));
}

// Changes the windows only. mInventoryOpen belongs to the caller, which sets it before calling.
// The found counter and the bar are shown in turn, never together.
void C_HOLogic::ShowInventoryBar(bool show) {
  UpdateInventoryArrows(show);
  ShowAndEnableControl(GetParent(), kHOInventoryBackground, show);
  ShowAndEnableControl(GetParent(), kHOInventoryText, show);
  ShowAndEnableControl(GetParent(), kHOItemFoundText, !show);
  if (C_Inventory* bar = Bar()) bar->ShowPage(show);
}

// An arrow needs both an open bar and a page on its side, so this has to run again after each page
// turn.
void C_HOLogic::UpdateInventoryArrows(bool show) {
  C_Inventory* bar = Bar();
  ShowAndEnableControl(GetParent(), kHOInventoryLeft, show && bar && bar->CanPagePrev());
  ShowAndEnableControl(GetParent(), kHOInventoryRight, show && bar && bar->CanPageNext());
}

void C_HOLogic::ClickInvLeft() {
  C_Inventory* bar = Bar();
  if (!mInventoryOpen || !bar) return;
  // The page turns first, since both the redraw and the arrows ask the bar for its new page.
  bar->PagePrev();
  bar->ShowPage(true);
  UpdateInventoryArrows(true);
}

void C_HOLogic::ClickInvRight() {
  C_Inventory* bar = Bar();
  if (!mInventoryOpen || !bar) return;
  bar->PageNext();
  bar->ShowPage(true);
  UpdateInventoryArrows(true);
}

// Two parties move the bag: the pointer and items in flight. A flight disables the bag, which
// makes pointer calls do nothing, and notes the earlier state in the group. When it ends, a group
// of kClicked leaves the bag open and another value closes it. From kNormal, for example, a flight
// stores kNormal, shows kClicked, then returns to kNormal with the closing sound.
void C_HOLogic::SetBagState(int32_t state, bool byFlight) {
  C_ButtonEntity& bag = mBagButton;
  const int32_t current = bag.GetState();
  // The bag keeps its state from before a flight in its group.
  switch (state) {
    case C_ButtonEntity::kNormal:
      if (byFlight) {
        if (current != C_ButtonEntity::kNormal && bag.GetGroup() != C_ButtonEntity::kClicked) {
          PlaySound("064", false);
          bag.SetState(C_ButtonEntity::kNormal);
        }
        // Done even when the bag stays open: it returns the bag to the pointer and clears the
        // noted state.
        bag.SetDisabled(false);
        bag.SetGroup(-1);
      } else if (!bag.IsDisabled() && current != C_ButtonEntity::kNormal) {
        // Leaving a mere hover is silent; the closing sound needs a bag that was open.
        if (current == C_ButtonEntity::kClicked) PlaySound("064", false);
        bag.SetState(C_ButtonEntity::kNormal);
      }
      return;
    case C_ButtonEntity::kOver:
      // Does not look at the current state, so an open bag would lose its open picture.
      // OnMouseMove asks for this only while the inventory is closed.
      if (!bag.IsDisabled()) bag.SetState(C_ButtonEntity::kOver);
      return;
    case C_ButtonEntity::kClicked:
      if (byFlight) {
        // A second flight during the first finds the bag open and disabled and changes nothing, so
        // the state noted by the first one survives.
        if (current != C_ButtonEntity::kClicked) {
          PlaySound("063", false);
          bag.SetDisabled(true);
          bag.SetGroup(current);
          bag.SetState(C_ButtonEntity::kClicked);
        } else if (!bag.IsDisabled()) {
          // The player had it open already: it is only locked, without a sound, and will stay open
          // after the flight.
          bag.SetDisabled(true);
          bag.SetGroup(C_ButtonEntity::kClicked);
        }
      } else if (!bag.IsDisabled() && current != C_ButtonEntity::kClicked) {
        PlaySound("063", false);
        bag.SetState(C_ButtonEntity::kClicked);
      }
      return;
    default:
      return;
  }
}

bool C_HOLogic::IsOverHintButton(const TPoint& point) const { return Near(point, mHintButton.GetPosition()); }

// True means the click is used up and OnMouseUp goes no further. The two circles cannot both
// match, as their centres lie 90 pixels apart and each reaches less than 33.
bool C_HOLogic::HandleHudClick(const TPoint& point) {
  bool handled = false;
  if (Near(point, mHintButton.GetPosition())) {
    // The running animation is the hint's waiting time. UseHint starts it only after ringing a
    // find-list object, so a hint that points at a hotspot leaves the button ready.
    if (mHintButton.IsPlaying()) {
      ShowBubble("bubble_help", true);
    } else {
      UseHint();
      mHintButton.SetState(C_ButtonEntity::kNormal);
      PlaySound("062", false);
    }
    handled = true;
  } else {
    mHintButton.SetState(C_ButtonEntity::kNormal);
  }
  if (!Near(point, mBagButton.GetPosition())) {
    if (!mInventoryOpen) mBagButton.SetState(C_ButtonEntity::kNormal);
    return handled;
  }
  if (mInventoryOpen) {
    SetBagState(C_ButtonEntity::kNormal, false);
    mInventoryOpen = 0;
    // With the bar closed, OnMouseUp brings no carried item to a hotspot, so nothing may stay in
    // hand.
    if (C_Inventory* bar = Bar()) bar->ReturnHeldItems();
  } else {
    SetBagState(C_ButtonEntity::kClicked, false);
    mInventoryOpen = 1;
  }
  ShowInventoryBar(mInventoryOpen != 0);
  return true;
}

void C_HOLogic::InitHudButtons() {
  mBagButton.SetPosition(kBagPosition).SetSpeedX(0).SetSpeedY(0);
  mBagButton.SetPictures(kHOBagPicture, kHOBagOverPicture, kHOBagClickPicture);
  mBagButton.SetState(C_ButtonEntity::kNormal);
  mBagButton.SetId(0);
  mBagButton.SetCentred(true);
  mBagButton.SetDisabled(false).SetGroup(-1);

  mHintButton.SetPosition(kHintPosition);
  mHintButton.SetPictures(kHOHintPicture, kHOHintOverPicture, kHOHintClickPicture);
  mHintButton.SetState(C_ButtonEntity::kNormal);
  mHintButton.SetId(0);
  mHintButton.SetCentred(true);
  if (std::shared_ptr<TAnimatedTexture> animation = TAnimatedTexture::Get(kHOHintAnimation, true))
    mHintButton.GetSprite()->SetTexture(animation);
  C_FrameStepper& frames = mHintButton.Frames();
  frames.pingPong = false;
  frames.lastFrame = 40;
  C_PlayerProgress* progress = GetPlayerProgress();
  // The factor scales the wait: 0.5 gives 1000 in place of 2000. ItemClick computes the same value
  // again after a gem, so keep the two alike.
  frames.interval = static_cast<int32_t>(2000.0f * (progress ? progress->GetHintDelayFactor() : 1.0f));

  for (C_PictureEntity* caption : {&mHintOn, &mHintOff}) {
    caption->SetPosition(kHintCaptionPosition);
    caption->SetPicturePath(caption == &mHintOn ? kHOHintOnCaption : kHOHintOffCaption);
    // Neither caption shows until SetHintReady picks one.
    caption->SetHidden(true);
  }
}

void C_HOLogic::SetHintReady(bool ready) {
  mHintOn.SetHidden(!ready);
  mHintOff.SetHidden(ready);
}

void C_HOLogic::ShowPortrait() {
  C_PlayerProgress* progress = GetPlayerProgress();
  const TString picture = progress ? progress->GetStagePortraitPicture() : TString();
  // No portrait for the stage leaves the present head in place.
  if (picture.IsEmpty()) return;
  if (TImage* head = FindImage(GetParent(), kHOHeadWindow)) head->SetTexture(TTexture::Get(picture), 1.0f);
  Invalidate();
}

void C_HOLogic::SetBackground(const TString& picture, float x, float y) {
  TImage* background = FindImage(GetParent(), kHOBackgroundWindow);
  if (!background) return;
  background->SetTexture(TTexture::Get(picture), 1.0f);
  background->SetPosition(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

void C_HOLogic::RaiseHintText() { RaiseControl(GetParent(), kHOHintTextWindow); }

int32_t C_HOLogic::BarPositionAt(const TPoint& point) {
  // Left of the bar is no position, even where the division would give 0.
  if (point.x < kBarLeft) return -1;
  // Looks at x alone; callers check the height themselves. 197 gives 59 / 60 = 0, 617 gives 479 /
  // 60 = 7, and 618 gives 8, which is past the end.
  const int32_t position = (point.x - kBarLeft) / kBarStep;
  return position < kBarPositions ? position : -1;
}

void C_HOLogic::UpdateWordEntry(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(mFindList.size())) return;
  const FindListEntry& entry = mFindList[static_cast<size_t>(index)];
  // An entry still waiting for a slot has -1 here and nothing to draw.
  if (entry.slot < 0 || entry.slot >= kNameSlots) return;
  FindListSlot& slot = mNameSlots[static_cast<size_t>(entry.slot)];
  // The slot's bookkeeping holds whether or not the strip shows it.
  slot.free = entry.remaining <= 0 ? 1 : 0;
  TText* text = FindText(GetParent(), slot.windowName);
  if (!text) return;
  const TString label = GetScreenString(entry.name);
  // The count appears only while more than one is left: 3 gives "name (3)", 1 the bare name.
  text->SetLabel(EscapeMarkup(entry.remaining > 1 ? TString::Format("%s (%d)", label.CStr(), entry.remaining) : label));
  if (entry.remaining <= 0) {
    text->SetAlpha(0.2f);
  } else {
    text->SetAlpha(1.0f);
    text->SetColor(entry.linked && entry.storyFlag ? TColor(0.4f, 0.8f, 1.0f, 1.0f) : TColor(1, 1, 1, 1));
  }
}

void C_HOLogic::UpdateShapeEntry(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(mFindList.size())) return;
  const FindListEntry& entry = mFindList[static_cast<size_t>(index)];
  if (entry.slot < 0 || entry.slot >= kShapeSlots) return;
  FindListSlot& slot = mShapeSlots[static_cast<size_t>(entry.slot)];
  slot.free = entry.remaining <= 0 ? 1 : 0;
  TImage* image = FindImage(GetParent(), slot.windowName);
  if (!image) return;
  if (entry.remaining <= 0) {
    // A finished shape vanishes, where a finished word stays faintly readable.
    image->SetAlpha(0.0f);
  } else {
    image->SetAlpha(1.0f);
    image->SetTexture(entry.shapePicture, 1.0f);
  }
}

TVec2 C_HOLogic::FindListPosition(int32_t entry) const {
  // Used when no entry applies, as for an object gained from a hotspot, which FoundItem gets with
  // entry -1.
  const TVec2 fallback(370, 500);
  if (entry < 0 || mInventoryOpen) return fallback;
  if (entry >= static_cast<int32_t>(mFindList.size())) return fallback;
  // The entry's own slot: entries that waited sit in freed slots, not at
  // their list index.
  const int32_t slot = mFindList[static_cast<size_t>(entry)].slot;
  // Words fill rows of four: slot 5 is column 1, row 1, so (320, 546). Shapes stand in one row:
  // slot 3 is at (420, 550).
  if (mFindMode == kFindWords && slot >= 0 && slot < kNameSlots)
    return TVec2(static_cast<float>(210 + (slot % 4) * 110), static_cast<float>(530 + (slot / 4) * 16));
  if (mFindMode == kFindShapes && slot >= 0 && slot < kShapeSlots)
    return TVec2(static_cast<float>(180 + slot * 80), 550.0f);
  return fallback;
}

// One step of the penalty that CountMisclick sets up. With factor 1 the radius grows from 10 by
// 2.5 until it passes 200 at 202.5, then shrinks to 2.5, which takes 157 steps in all.
void C_HOLogic::StepPenaltySpiral() {
  MisclickTracker& t = mMisclicks;
  t.cursorPos = TVec2(400.0f + std::sin(t.angle) * t.radius, 230.0f + std::cos(t.angle) * t.radius);
  t.angle += 0.2f;
  if (t.angle >= 360.0f) t.angle = 0;
  t.radius += t.radiusSpeed;
  // The sign of the speed tells the way out from the way back. Without it, a small start such as
  // radius 2 would meet the end test at once.
  if (t.radiusSpeed > 0 && t.radius > 200.0f) {
    t.radiusSpeed = -t.radiusSpeed;
  } else if (t.radiusSpeed < 0 && t.radius <= 3.0f) {
    // Gives back the cursor that CountMisclick hid, along with normal play.
    mState = kStatePlaying;
    if (C_UserSettings* settings = GetUserSettings()) settings->SetCursor(kCursorNormal, false);
  }
}
