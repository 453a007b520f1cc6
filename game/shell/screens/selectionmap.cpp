/*
 * Runs the location map from its fade-in to the screen or scene the player picks. Init reads the
 * stage's rows twice, once for the drawn entities and once for mMap, which decides what shows;
 * SyncLocationButtons copies those decisions to the buttons. Locations are hit by distance through
 * mMap, the other controls through the click plane. A choice calls Leave, which stores the exit
 * reason and starts the fade-out, and OnAnimate carries it out when the cover is closed. A "back"
 * message restores the shared plane and help page and fades in again.
 */
#include "game/shell/screens/selectionmap.h"

#include <utility>

#include "core/base/task.h"
#include "core/render/renderer.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/scriptcall.h"
#include "game/shell/screens/screencontrols.h"
#include "game/shell/screens/screentext.h"
#include "game/shell/screens/wallpaperexport.h"

namespace {

const char* const kCover = "smfadebg";

void InvalidateAll() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

}  // namespace

TWindow* C_SelectionMap::Create() { return new C_SelectionMap; }

C_SelectionMap::C_SelectionMap() {
  mBindings.Bind("SendGameMessage", this, &C_SelectionMap::SendGameMessage);
}

void C_SelectionMap::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  SetAnimTiming(16, 1);
  if (TModalWindow* modal = FindModalParent()) modal->SetDefaultFocus(this);
  mWallpaperChoice = -1;
  SetHelpText();
  C_PlayerProgress* progress = GetPlayerProgress();
  int32_t count = 0;
  const SceneElement* rows = progress ? progress->GetStageElements(count) : nullptr;
  BuildLocationButtons(rows, count);
  // Build takes its locations from the same rows, in the same order and with the same kind filter
  // as BuildLocationButtons. That is what makes location i and button i the same place.
  if (progress) mMap.Build(*progress, rows, count);
  mMap.ApplyControls(GetParent(), progress && progress->IsGemCounterFull(), progress ? progress->GetBigPearlCount() : 0);
  InvalidateAll();
  // Needs the ids and pictures that BuildLocationButtons gave the four controls.
  RebuildClickMasks();
  SyncLocationButtons();
  for (C_PictureEntity& picture : mPictures) picture.SetHidden(!mMap.HasSeveralLocations());
  // Replaces the value taken from the row: the continue button shows only when the step offers a
  // single location. The bag keeps its row's value.
  mContinue.SetHidden(mMap.IsFinalStep() || mMap.HasSeveralLocations());
  if (progress) progress->PlayStageMusic();
}

// Sorts the rows by kind into location buttons, pictures and the four fixed controls, where the
// row's group picks the member. A button row of another group is skipped.
void C_SelectionMap::BuildLocationButtons(const SceneElement* rows, int32_t count) {
  mPictures.clear();
  mLocationButtons.clear();
  for (int32_t r = 0; rows && r < count; ++r) {
    const SceneElement& row = rows[r];
    const TString picture = TString("graphics/") + row.picture;
    const TVec2 at(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y));
    if (row.kind == kElemPiece) {
      C_SelectionMapButtonEntity button;
      button.SetPosition(at).SetSpeedX(0).SetSpeedY(0).SetId(row.id).SetName(row.name).SetHidden(true);
      // The third picture is the done one, where the plain buttons below take a click picture.
      button.SetPictures(picture, picture + "_over.png", picture + "_done.png");
      button.SetCentred(true);
      mLocationButtons.push_back(button);
    } else if (row.kind == kElemPicture) {
      C_PictureEntity entity;
      entity.SetPosition(at).SetId(row.id).SetName(row.name).SetHidden(true);
      entity.SetPicturePath(picture);
      mPictures.push_back(entity);
    } else if (row.kind == kElemButton) {
      C_ButtonEntity* member = row.group == 1   ? &mEncyclopedia
                               : row.group == 2 ? &mContinue
                               : row.group == 3 ? &mJewelryBag
                               : row.group == 4 ? &mPearlArea
                                                : nullptr;
      if (!member) continue;
      member->SetPosition(at).SetId(row.id).SetName(row.name);
      if (row.group == 2 || row.group == 3) {
        member->SetPictures(picture, picture + "_over.png", picture + "_click.png");
        member->SetHidden(row.visibleAtStart != 0);
      } else {
        // One picture is enough for these two: the encyclopedia's is a highlight that hovering
        // uncovers, and the pearl area's gives the click plane its shape.
        member->SetPictures(picture, TString(), TString());
        member->SetHidden(true);
      }
    }
  }
}

// Must follow each change of mMap, as the buttons hold copies. The pairing is by index and stops
// at the shorter list.
void C_SelectionMap::SyncLocationButtons() {
  const std::vector<MapLocationState>& locations = mMap.GetLocations();
  for (size_t i = 0; i < mLocationButtons.size() && i < locations.size(); ++i) {
    mLocationButtons[i].SetHidden(locations[i].hidden);
    mLocationButtons[i].SetState(locations[i].state);
    C_SelectionMapButtonEntity& button = mLocationButtons[i];
    // A new label is a new layout: make one only when the text changes.
    if (!(button.GetLabel() == locations[i].label)) button.SetLabel(locations[i].label);
    button.SetLabelOffset(locations[i].labelOffset);
    button.SetShowLabel(locations[i].labelShown);
  }
}

// The click plane is shared between screens: the reward screen clears it and paints its own
// pieces, so the map has to paint it again on "back" as well as in Init.
void C_SelectionMap::RebuildClickMasks() {
  ClearClickPlane(true);
  for (C_ButtonEntity* member : {&mEncyclopedia, &mContinue, &mJewelryBag, &mPearlArea}) {
    LoadEntityMask(*member);
    PaintEntityMask(*member);
  }
}

void C_SelectionMap::PostChildrenInit(const TWindowStyle& style) {
  ShowHint(kHintNone, TPoint());
  StartFade(false, kCover);
  InvalidateAll();
  TWindow::PostChildrenInit(style);
}

// What is visited later is drawn over what came before, so the bag lies lowest. The pearl area is
// left out because it is only a place to point at.
void C_SelectionMap::EachEntity(const std::function<void(C_Entity&)>& visit) {
  visit(mJewelryBag);
  for (C_PictureEntity& picture : mPictures) visit(picture);
  for (C_SelectionMapButtonEntity& button : mLocationButtons) visit(button);
  visit(mEncyclopedia);
  visit(mContinue);
}

void C_SelectionMap::OnFrameMove() {
  TAnimTask* task = GetAnimTask();
  const uint32_t time = task ? task->GetTime() : 0;
  EachEntity([time](C_Entity& entity) { entity.Step(time); });
  StepFade(time, kCover);
}

void C_SelectionMap::Draw() {
  TDraw2dScope scope;
  TAnimTask* task = GetAnimTask();
  const uint32_t time = task ? task->GetTime() : 0;
  EachEntity([time](C_Entity& entity) { entity.Draw(time); });
}

bool C_SelectionMap::OnAnimate() {
  if (mState == kStateFadedIn) {
    // Idle must be set before the replay, or both mouse handlers would return at once. The stored
    // points are emptied first so that they are played a single time, and the move goes before the
    // press because a press may start leaving the map.
    mState = kStateIdle;
    const std::optional<TPoint> point = std::exchange(mPointWhileFading, std::nullopt);
    const std::optional<TPoint> press = std::exchange(mPressWhileFading, std::nullopt);
    if (point) OnMouseMove(*point);
    if (press) OnMouseUp(*press);
  } else if (mState == kStateFadedOut) {
    TWindowManager* manager = TWindowManager::Instance();
    C_PlayerProgress* progress = GetPlayerProgress();
    switch (mExitReason) {
      case kExitEncyclopedia:
        if (manager) manager->RunScriptInWindow(this, TString::Format("DoModal('%s')", kEncyclopediaScript));
        break;
      case kExitReward:
        if (manager) manager->RunScriptInWindow(this, TString::Format("DoModal('%s')", kRewardScript));
        break;
      case kExitPlay:
        if (progress) progress->FinishStage(kOutcomeStay);
        break;
      case kExitQuit:
        if (progress) progress->FinishStage(kOutcomeQuitToMenu);
        break;
      default:
        break;
    }
    // The state stays faded out while another screen is open. Without this reset, each further
    // tick would carry out the same exit again.
    mExitReason = kExitNone;
  }
  InvalidateAll();
  return true;
}

bool C_SelectionMap::OnMouseMove(TPoint point) {
  // Each move replaces the last one, so the replay uses only the newest place.
  if (FadingIn()) mPointWhileFading = point;
  if (mState != kStateIdle) return false;
  const int32_t over = mMap.Hover(point);
  SyncLocationButtons();
  ShowLocationName(over >= 0 ? mMap.GetLocations()[static_cast<size_t>(over)].nameKey : TString());
  // 0 is outside every mask, never a control.
  const int32_t value = ControlAt(point);
  auto On = [value](const C_ButtonEntity& member) { return value != 0 && value == member.GetId(); };
  bool hinted = false;
  if (On(mEncyclopedia)) {
    mEncyclopedia.SetHidden(false);
    ShowHint(kHintEncyclopedia, point);
    hinted = true;
  } else {
    mEncyclopedia.SetHidden(true);
  }
  if (On(mPearlArea)) {
    ShowHint(kHintPearls, point);
    hinted = true;
  }
  // The continue button is highlighted but has no hint, so pointing at it hides any hint.
  if (!mContinue.IsHidden()) mContinue.SetState(On(mContinue) ? C_ButtonEntity::kOver : C_ButtonEntity::kNormal);
  if (On(mJewelryBag)) {
    mJewelryBag.SetState(C_ButtonEntity::kOver);
    ShowHint(kHintJewelryBag, point);
    hinted = true;
  } else {
    mJewelryBag.SetState(C_ButtonEntity::kNormal);
  }
  if (!hinted) ShowHint(kHintNone, point);
  return false;
}

// Nothing opens yet: the reason waits for OnAnimate. Starting the fade also ends the idle state,
// which shuts out further clicks.
void C_SelectionMap::Leave(int32_t reason) {
  mExitReason = reason;
  ShowHint(kHintNone, TPoint());
  StartFade(true, kCover);
}

void C_SelectionMap::LetHoverGo() {
  // For a location at (400, 300) the x distance alone is 10400, far beyond the hover radius of 42.
  mMap.Hover(TPoint(-10000, -10000));  // off every location
  SyncLocationButtons();
  ShowLocationName(TString());
  mEncyclopedia.SetHidden(true);
  if (!mContinue.IsHidden()) mContinue.SetState(C_ButtonEntity::kNormal);
  mJewelryBag.SetState(C_ButtonEntity::kNormal);
  ShowHint(kHintNone, TPoint());
}

bool C_SelectionMap::OnMouseUp(TPoint point) {
  // The first press is kept and later ones are dropped, though each still updates the point. The
  // faded-in state counts too, since the map is not idle until the next OnAnimate.
  if (FadingIn()) {
    mPointWhileFading = point;
    if (!mPressWhileFading) mPressWhileFading = point;
  }
  if (mState != kStateIdle) return false;
  // Locations are tried before the click plane, so one that overlaps a control takes the click.
  const int32_t location = mMap.LocationAt(point);
  if (location >= 0) {
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SelectLocation(location);
    Leave(kExitPlay);
    return false;
  }
  ClickPlaneValue(ControlAt(point));
  return false;
}

int32_t C_SelectionMap::ControlAt(const TPoint& point) {
  const TText* label = FindText(GetParent(), "sm_gameback");
  // The label's rectangle is in screen coordinates, so the client point is converted first. A
  // hidden label must not count, as it can still be found by name.
  if (label && label->HasFlags(TWindow::kVisible) && label->GetScreenRect().Contains(ClientToScreen(point)))
    return mContinue.GetId();
  return GetClickId(point);
}

// The pearl area has a hint but no action, so its value falls through.
void C_SelectionMap::ClickPlaneValue(int32_t value) {
  if (mState != kStateIdle || value == 0) return;
  if (value == mEncyclopedia.GetId()) {
    Leave(kExitEncyclopedia);
  } else if (value == mContinue.GetId()) {
    // With several locations, or none in this step, there is no single place to continue to, and
    // the map stays idle.
    if (mMap.GetContinueLocation() == -1) return;
    if (C_PlayerProgress* progress = GetPlayerProgress()) progress->SelectLocation(mMap.GetContinueLocation());
    Leave(kExitPlay);
  } else if (value == mJewelryBag.GetId()) {
    Leave(kExitReward);
  }
}

// "quit" counts only while the map is idle, so it can't replace an exit already under way. "back"
// comes while the map is faded out and is therefore taken in any state.
void C_SelectionMap::SendGameMessage(const TString& message) {
  if (message == "quit") {
    if (mState == kStateIdle) Leave(kExitQuit);
  } else if (message == "back") {
    RebuildClickMasks();
    SetHelpText();
    // The pointer has been on the screen that closed since the map left.
    LetHoverGo();
    StartFade(false, kCover);
  } else {
    HandleWallpaperMessage(message, mWallpaperChoice, this);
  }
}

void C_SelectionMap::SetHelpText() {
  SetScriptGlobal("gMG_HelpTitleStringID", kMapHelpTitleLabel);
  SetScriptGlobal("gMG_HelpBodyStringID", kMapHelpBodyLabel);
}

// An empty key clears the name without asking the string table.
void C_SelectionMap::ShowLocationName(const TString& nameKey) {
  SetControlLabel(GetParent(), "sm_name", nameKey.IsEmpty() ? TString() : GetScreenString(nameKey));
  InvalidateAll();
}

// Needs both the background and the text, else it does nothing. The range check also protects the
// label array from kHintNone, which is -1.
void C_SelectionMap::ShowHint(int32_t kind, const TPoint& mouse) {
  TWindow* parent = GetParent();
  TImage* background = FindImage(parent, "sm_hintbg");
  TText* hint = FindText(parent, "sm_hint");
  if (!background || !hint) return;
  TString text;
  if (kind >= kHintEncyclopedia && kind <= kHintJewelryBag) {
    text = GetScreenString(kMapHintLabels[kind]);
    // A mouse at (200, 100) puts the background at (230, 115) and the encyclopedia text at (267,
    // 120). The text is raised after the background, which would otherwise cover it.
    const TPoint at(mouse.x + 30, mouse.y + 15);
    background->SetPosition(at);
    background->ChangeZOrder(TWindow::kToTop);
    background->AddFlags(TWindow::kVisible);
    hint->SetPosition(TPoint(at.x + (kind == kHintEncyclopedia ? 37 : 35), at.y + 5));
    hint->ChangeZOrder(TWindow::kToTop);
  } else {
    background->RemoveFlags(TWindow::kVisible);
  }
  // The text control is never hidden here; an empty label makes it disappear.
  hint->SetLabel(text);
}
