/*
 * Runs one pond from the stage's rows to its win or loss, keeping three things in step: the
 * colours in mBoard, one picture per cell in mCells, and the state that says which part of a move
 * is running. The mouse handlers choose a button, and StartMove spends the move and launches the
 * picture. From there the frame steps carry it on: StepFlight hands over to UpdatePond, which
 * floods once and lets EndMove choose the next state. Buttons, decorations and colours are tied
 * together by their position in the lists.
 */
#include "game/minigames/colorlogic.h"

#include <algorithm>

#include "core/base/random.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/widgets/text.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/entities/sixtieths.h"

namespace {

// The fallback is static, so without a platform successive ponds go on along one sequence instead
// of starting it again.
TRandom& BoardRandom() {
  if (TPlatform* platform = TPlatform::GetInstance()) return platform->GetRandom();
  static TRandom fallback;
  return fallback;
}

TVec2 ToVec(const TPoint& p) { return TVec2(static_cast<float>(p.x), static_cast<float>(p.y)); }

}  // namespace

TWindow* C_MG_ColorLogic::Create() { return new C_MG_ColorLogic; }

C_MG_ColorLogic::C_MG_ColorLogic() : C_MiniGame(kProtocol) {
  mBindings.Bind("OnButton", this, &C_MG_ColorLogic::OnButton);
  mExitReason = kExitNone;
}

// The order matters: the rows make the buttons, then the buttons' masks are loaded, and NewBoard
// paints those masks before it deals the cells.
void C_MG_ColorLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  BuildFromElements();
  LoadEntityMasks(mButtons);
  NewBoard();
  InitProtocolEnd();
}

// Row order fixes the numbering, since StartFlight uses a button's index for its decoration and,
// plus one, for its colour. The third piece row picks colour 3 and flies the third decoration row.
// Without rows both lists stay empty.
void C_MG_ColorLogic::BuildFromElements() {
  mButtons.clear();
  mDecorations.clear();
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  if (!rows) return;
  for (int32_t i = 0; i < count; ++i) {
    const SceneElement& row = rows[i];
    const ElementPictures pictures = ColorGamePictures(row, i);
    const TString picture(pictures.picture.c_str());
    switch (row.kind) {
      case kElemPiece: {
        C_ButtonEntity& button = mButtons.emplace_back();
        button.SetFromElement(row);
        button.SetPictures(picture, PictureVariant(pictures.picture, kColorSelectEnding).c_str(),
                           PictureVariant(pictures.picture, kColorClickEnding).c_str());
        button.SetHidden(false);
        break;
      }
      case kElemColorDecor: {
        C_PictureEntity& decoration = mDecorations.emplace_back();
        decoration.SetFromElement(row);
        decoration.SetPicturePath(picture);
        // Stays hidden until StartFlight shows it; StepFlight hides it again on landing.
        decoration.SetHidden(true);
        break;
      }
      case kElemColorWater:
        mWater.SetFromElement(row);
        mWater.SetPicturePath(picture);
        mWater.SetScale(kWaterScale);
        mWater.SetHidden(false);
        break;
      case kElemColorRipple:
        mRipple.SetFromElement(row);
        mRipple.SetPicturePath(picture);
        mRipple.SetHidden(true);
        break;
      case kElemOverlay:
        mWinPicture.SetFromElement(row);
        mWinPicture.SetPicturePath(picture);
        mWinPicture.SetHidden(true);
        break;
      default:
        break;
    }
  }
}

// Serves the first pond and the one dealt after a loss, so the old cells, indices and count go
// before SeedBoard appends and counts new ones.
void C_MG_ColorLogic::NewBoard() {
  mCells.clear();
  mCellIndex.assign(C_ColorBoard::kColumns * C_ColorBoard::kRows, -1);
  mSolved = false;
  mCellCount = 0;
  // Cleared before ResetButtonStates, which would otherwise show the old pick as pressed.
  mWaitingPick = -1;
  ClearClickPlane(false);
  PaintPictureMasks(mButtons);
  // The last round's pick would keep its hover look until the pointer moves.
  ResetButtonStates();
  SeedBoard();
  mStepsLeft = kMoves;
  UpdateStepCounter();
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  SetHelpTexts(1);
  mState = kMGStateOpenHelp;
  mTickCount = 0;
}

// Colours come from the board, so the pictures match it from the start. The count made here is
// what FloodWithColor compares with to detect a win.
void C_MG_ColorLogic::SeedBoard() {
  mBoard.Seed(BoardRandom());
  for (int32_t row = 0; row < C_ColorBoard::kRows; ++row)
    for (int32_t column = 0; column < C_ColorBoard::kColumns; ++column) {
      if (!C_ColorBoard::IsLayoutCell(column, row)) continue;
      SetCell(mBoard.GetColour(column, row), column, row, true);
      ++mCellCount;
    }
}

// Builds a fresh entity each time. The colour is also the row number: a flooded 2 is colour 8 and
// takes its picture from row 8. With no such row the cell keeps its position and id but gets no
// picture.
void C_MG_ColorLogic::SetCell(int32_t colour, int32_t column, int32_t row, bool append) {
  if (!C_ColorBoard::IsInside(column, row)) return;
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  C_PictureEntity cell;
  // The cell pictures are rows 1-12 by number; a board without them still plays.
  if (rows && colour >= 1 && colour < count && colour <= 2 * C_ColorBoard::kColours) {
    const SceneElement& element = rows[colour];
    cell.SetSpeedX(static_cast<float>(element.speed.x));
    cell.SetSpeedY(static_cast<float>(element.speed.y));
    cell.SetName(element.name);
    cell.SetPicturePath(ColorGamePictures(element, colour).picture.c_str());
  }
  cell.SetPosition(ToVec(C_ColorBoard::CellPosition(column, row)));
  const int32_t id = C_ColorBoard::CellId(column, row);
  cell.SetId(id);
  // Ids run up to 11 + 12 * 12 = 155, which fits the 156 entries that NewBoard assigns.
  int32_t& index = mCellIndex[static_cast<size_t>(id)];
  if (append || index < 0) {
    index = static_cast<int32_t>(mCells.size());
    mCells.push_back(cell);
  } else {
    // Overwriting in place leaves the other entries of mCellIndex valid.
    mCells[static_cast<size_t>(index)] = cell;
  }
}

void C_MG_ColorLogic::UpdateStepCounter() {
  TWindow* window = FindNamed(kColorStepCounter);
  if (TText* counter = window ? dynamic_cast<TText*>(window) : nullptr)
    counter->SetLabel(TString::Format("%d", mStepsLeft));
}

// The path starts at the button's own position: from (400, 300) the first control point is (300,
// 200). With fewer decorations than buttons the flight still runs, only without a picture.
void C_MG_ColorLogic::StartFlight(int32_t button) {
  if (button < 0 || button >= static_cast<int32_t>(mButtons.size())) return;
  const TVec2 from = mButtons[static_cast<size_t>(button)].GetPosition();
  const int32_t x = static_cast<int32_t>(from.x), y = static_cast<int32_t>(from.y);
  mFlight.Set(x, y, kFlightEnd.x, kFlightEnd.y, x - kFlightLift, y - kFlightLift, kFlightControl.x, kFlightControl.y,
              kFlightSpeed);
  mFlightButton = button;
  mFlightColor = button + 1;
  if (button < static_cast<int32_t>(mDecorations.size())) mDecorations[static_cast<size_t>(button)].SetHidden(false);
  PlaySound(kColorFlightSound, false);
}

// The path is stepped before the decoration is looked up, so a move without one still reaches the
// flood state.
void C_MG_ColorLogic::StepFlight(uint32_t time) {
  TPoint point;
  const bool done = mFlight.Step(&point, time);
  if (mFlightButton < 0 || mFlightButton >= static_cast<int32_t>(mDecorations.size())) {
    if (done) mState = kMGStateFlood;
    return;
  }
  C_PictureEntity& decoration = mDecorations[static_cast<size_t>(mFlightButton)];
  decoration.SetPosition(ToVec(point));
  decoration.Step(time);
  if (!done) return;
  mState = kMGStateFlood;
  decoration.SetHidden(true);
}

void C_MG_ColorLogic::UpdatePond(uint32_t time) {
  mWater.SetRotation(mWater.GetRotation() + kWaterTurn);
  mWater.Step(time);
  if (mState == kMGStateFlood) {
    // The hidden ripple marks a flood that has not begun, so the colour is applied once, on the
    // first step of this state.
    if (mRipple.IsHidden()) {
      mRipple.SetHidden(false);
      mRipple.SetAlpha(kRippleAlpha);
      mRipple.SetAlphaSpeed(kRippleFade);
      FloodWithColor(mFlightColor);
    }
    // From the scale of 1.0 that EndMove restores, growth of 0.1 a step reaches 4.5 after about 35
    // steps, a little over half a second.
    mRipple.SetScale(mRipple.GetScale() + kRippleGrowth);
    if (mRipple.GetScale() >= kRippleEnd) EndMove();
  }
  mRipple.Step(time);
}

// Hiding the ripple and restoring its scale readies UpdatePond for the next flood.
void C_MG_ColorLogic::EndMove() {
  mRipple.SetHidden(true);
  mRipple.SetScale(1.0f);
  // A win is tested before the moves left, so covering the pond with the fifteenth move wins.
  if (mSolved) {
    EnterWon();
    mWinPicture.SetHidden(false);
    mWinPicture.SetAlpha(0.0f);
    mWinPicture.SetAlphaSpeed(kWinPictureFade);
    PlayWinEffectsBig();
  } else if (mStepsLeft < 1) {
    mState = kMGStateLost;
  } else {
    mState = kMGStatePlay;
  }
  // A pick made meanwhile is played now; one left when the pond is won or
  // lost has nothing to play on.
  const int32_t waiting = mWaitingPick;
  if (waiting < 0) return;
  // Taken out first, so that the reset releases the button. StartMove comes last because it
  // replaces the play state set above with the flight state.
  mWaitingPick = -1;
  ResetButtonStates();
  if (mState == kMGStatePlay && !IsLeaving()) StartMove(waiting);
}

// Marked cells all get the same flooded colour, old region included, so the centre cell alone
// always tells the region's colour. With the region at 8 and a pick of 3, the walk passes through
// cells of 8 and plain 3, and all of them become 9.
void C_MG_ColorLogic::FloodWithColor(int32_t colour) {
  PlaySound(kColorFloodSound, false);
  PlaySplash(colour);
  mBoard.ClearMarks();
  mBoard.MarkRegion(C_ColorBoard::kCentreColumn, C_ColorBoard::kCentreRow, mBoard.GetRegionColour(), colour);
  int32_t flooded = 0;
  for (int32_t row = 0; row < C_ColorBoard::kRows; ++row)
    for (int32_t column = 0; column < C_ColorBoard::kColumns; ++column) {
      if (!mBoard.IsMarked(column, row)) continue;
      SetCell(colour + C_ColorBoard::kFlooded, column, row, false);
      mBoard.SetColour(column, row, colour + C_ColorBoard::kFlooded);
      ++flooded;
    }
  // The marks include cells flooded earlier, so this is the region's full size and not the gain of
  // this move. Setting mSolved now, while the ripple still spreads, makes PickWouldWait refuse
  // further picks.
  if (flooded == mCellCount) {
    mSolved = true;
    SetGameButtonsEnabled(false);
  }
}

void C_MG_ColorLogic::PlaySplash(int32_t colour) {
  const std::string effect = ColorSplashEffect(colour);
  if (!effect.empty()) PlayEffectAt(effect.c_str(), ToVec(kSplashPoint));
}

void C_MG_ColorLogic::StepState() {
  if (mState != kMGStateLost) {
    C_MiniGame::StepState();
    return;
  }
  // The dialog opens on a call where the tick count is a multiple of 20: at 41 nothing happens, at
  // 60 it opens.
  if (mTickCount % kFailDialogEvery != 0) return;
  // The state first: the dialog's close may come before the call returns.
  mState = kMGStateFailDialog;
  OpenResultDialog(kColorFailLabel);
}

bool C_MG_ColorLogic::OnFailDialogEnded() {
  // Only the failure dialog's own close deals a new pond.
  if (mState != kMGStateFailDialog) return false;
  NewBoard();
  return true;
}

// Decorations, water, ripple and win picture are left out; StepPond and DrawGame handle them.
void C_MG_ColorLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  visit(mSkipCover);
  for (C_PictureEntity& cell : mCells) visit(cell);
  for (C_ButtonEntity& button : mButtons) visit(button);
}

void C_MG_ColorLogic::StepGame(uint32_t time) {
  // The pond moves as it does at sixty frames a second, whatever the frame
  // rate: a step for every sixtieth of a second since the last frame move,
  // spread over that time. So a move lasts as long in time on a slow machine,
  // and the pond is still again as soon.
  const uint32_t since = mLastPondTime == 0 ? 0 : std::min<uint32_t>(time - mLastPondTime, 1000);
  // The first call counts as 0 ms and a longer gap as at most 1000, so a pause is not replayed in
  // full.
  const uint32_t steps = SixtiethsDue(since, mPondCarry);
  const uint32_t from = time - since;
  // Three steps over 50 ms from time 1000 fall at 1016, 1033 and 1050; the last one always lands
  // on the frame's own time.
  for (uint32_t i = 1; i <= steps; ++i) StepPond(from + since * i / steps);
  mLastPondTime = time;
}

// The flight goes first, so a picture that lands in this step starts its flood in the same step.
void C_MG_ColorLogic::StepPond(uint32_t time) {
  if (mState == kMGStateFlight) StepFlight(time);
  UpdatePond(time);
  mWinPicture.Step(time);
}

void C_MG_ColorLogic::DrawGame(uint32_t time) {
  if (mState == kMGStateFlight && mFlightButton >= 0 && mFlightButton < static_cast<int32_t>(mDecorations.size()))
    mDecorations[static_cast<size_t>(mFlightButton)].Draw(time);
  mWater.Draw(time);
  mRipple.Draw(time);
  mWinPicture.Draw(time);
}

// Click ids are the button's index plus one, so id 0 becomes -1, no button.
int32_t C_MG_ColorLogic::ButtonAt(TPoint point) const {
  const int32_t index = static_cast<int32_t>(GetClickId(point)) - 1;
  return index >= 0 && index < static_cast<int32_t>(mButtons.size()) ? index : -1;
}

void C_MG_ColorLogic::ResetButtonStates() {
  for (C_ButtonEntity& button : mButtons) button.SetState(C_ButtonEntity::kNormal);
  if (mWaitingPick >= 0 && mWaitingPick < static_cast<int32_t>(mButtons.size()))
    mButtons[static_cast<size_t>(mWaitingPick)].SetState(C_ButtonEntity::kClicked);
}

// The move is paid for at the start. During the fifteenth mStepsLeft is already 0, which keeps
// PickWouldWait from accepting another pick.
void C_MG_ColorLogic::StartMove(int32_t button) {
  StartFlight(button);
  mState = kMGStateFlight;
  mStepsLeft -= 1;
  UpdateStepCounter();
}

// The reset comes before the state test, so a hover look also goes away when the pointer moves
// outside play.
bool C_MG_ColorLogic::OnMouseMove(TPoint point) {
  ResetButtonStates();
  if (mState != kMGStatePlay) return false;
  const int32_t button = ButtonAt(point);
  if (button >= 0) mButtons[static_cast<size_t>(button)].SetState(C_ButtonEntity::kOver);
  return false;
}

// Changes only the button's look; the pick itself is made on release.
bool C_MG_ColorLogic::OnMouseDown(TPoint point) {
  ResetButtonStates();
  if (mState != kMGStatePlay && !PickWouldWait()) return false;
  const int32_t button = ButtonAt(point);
  if (button >= 0) mButtons[static_cast<size_t>(button)].SetState(C_ButtonEntity::kClicked);
  return false;
}

// The button under the pointer at release counts, wherever the press began.
bool C_MG_ColorLogic::OnMouseUp(TPoint point) {
  ResetButtonStates();
  const int32_t button = ButtonAt(point);
  if (button < 0) return false;
  if (PickWouldWait()) {
    mWaitingPick = button;
    // A second reset, now with the new pick stored, presses it and releases the one it replaced.
    ResetButtonStates();
    return false;
  }
  if (mState != kMGStatePlay) return false;
  mButtons[static_cast<size_t>(button)].SetState(C_ButtonEntity::kOver);
  StartMove(button);
  return false;
}
