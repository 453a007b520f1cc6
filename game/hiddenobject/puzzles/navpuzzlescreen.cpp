/*
 * Plays the tile-turning boards: Init picks a row of the screen's choice table by the stored
 * progress code, makes a button of each piece row in that board's element table and paints the
 * button masks into the click plane. A mouse release finds its button through that plane and
 * either turns a tile or sets mState. The frame's tick then stores the result and closes, so the
 * mouse code does neither itself. The vector mButtons links all this: an entry's place in it is
 * its click id less one.
 */
#include "game/hiddenobject/puzzles/navpuzzlescreen.h"

#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/hiddenobject/navpuzzles.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"

namespace {

// The last row of each table is the fallback and its code is not compared, so a new board goes in
// before it. The win point is no fixed offset: in the first row it lies 164 right of and 188 below
// the background, in the second 154 and 153.
const NavBoardChoice kPalaceHallBoards[] = {
    {1004, 0, {2, 100}, {166, 288}},
    {1005, 1, {260, 101}, {414, 254}},
    {-1, 2, {411, 115}, {566, 270}},
};
// The temple gate's win point lies 155 pixels right of and below its background.
const NavBoardChoice kTempleGateBoards[] = {
    {1011, 3, {320, 15}, {475, 170}},
    {1012, 4, {490, 10}, {645, 165}},
    {1013, 5, {330, 100}, {485, 255}},
    {-1, 6, {490, 90}, {645, 245}},
};
const NavBoardChoice kPortBoards[] = {
    {-1, 7, {100, 110}, {260, 277}},
};

template <typename Window>
Window* FindBelow(TWindow* parent, const char* name) {
  TWindow* window = parent ? parent->FindChild(name, -1) : nullptr;
  // The class check guards the static_cast: a window with the right name but of another class
  // gives null.
  return window && window->IsKindOf(Window::ClassId()) ? static_cast<Window*>(window) : nullptr;
}

// Without a progress this gives -1, which no row before a table's last carries, so the fallback
// board is picked.
int32_t StoredCode() {
  const C_PlayerProgress* progress = GetPlayerProgress();
  return progress ? progress->GetNavPuzzleCode() : -1;
}

// A quarter or a half turn, never upright and never three quarters.
float StartTurn() {
  TPlatform* platform = TPlatform::GetInstance();
  const uint32_t r = platform ? platform->Random() : 0;
  // An even number gives 1, a quarter turn that takes three clicks to right; an odd one gives 2, a
  // half turn that takes two.
  return C_NavPuzzleScreen::kQuarterTurn * static_cast<float>(r % 2 + 1);
}

}  // namespace

// The board, the choice rows and both names are kept by reference or pointer, so they must outlive
// the screen. choiceCount must be at least 1, since ChooseBoard falls back on the last row.
C_NavPuzzleScreen::C_NavPuzzleScreen(const NavPuzzleBoard& board, const NavBoardChoice* choices, int32_t choiceCount,
                                     const char* backgroundName, const char* skipLabelName)
    : C_PuzzleFrame(Family::kNavigation, kCloseDelay, false),
      mBoard(board),
      mChoices(choices),
      mChoiceCount(choiceCount),
      mBackgroundName(backgroundName),
      mSkipLabelName(skipLabelName) {}

const NavBoardChoice& C_NavPuzzleScreen::ChooseBoard() const {
  const int32_t code = StoredCode();
  // Stops short of the last row: in the palace hall 1005 returns row 1, while an unlisted code
  // runs through and gets row 2.
  for (int32_t i = 0; i + 1 < mChoiceCount; ++i)
    if (mChoices[i].code == code) return mChoices[i];
  return mChoices[mChoiceCount - 1];
}

void C_NavPuzzleScreen::Init(const TWindowStyle& style) {
  // The order matters: the masks and the skip label both need the buttons that BuildButtons makes.
  InitFrameStart(style, true);
  BuildButtons();
  RefreshClickPlane(true);
  PlaceSkipLabel();
  InitFrameEnd(nullptr, nullptr);
  // Without a board nothing could end it: it leaves as closed at once.
  if (mButtons.empty()) CloseUnplayable(GetClassName());
}

void C_NavPuzzleScreen::PostChildrenInit(const TWindowStyle& style) {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
  TWindow::PostChildrenInit(style);
}

void C_NavPuzzleScreen::BuildButtons() {
  // Emptied before the table is looked up, so a missing table leaves no buttons, which Init takes
  // as unplayable.
  mButtons.clear();
  const NavBoardChoice& choice = ChooseBoard();
  mWinPoint = choice.winPoint;
  int32_t count = 0;
  const SceneElement* rows = NavPuzzleTable(choice.number, count);
  if (!rows) return;
  // ChooseBoard returns a reference into mChoices, so the pointer difference is the row's index; a
  // copy of the row would break this.
  PlaceBackground(static_cast<int32_t>(&choice - mChoices));
  for (int32_t r = 0; r < count; ++r) {
    const SceneElement& row = rows[r];
    if (row.kind != kElemPiece) continue;
    C_MCGButtonEntity button;
    button.SetId(row.id);
    button.SetCode(row.code);
    const TVec2 at(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y));
    button.SetPosition(at);
    button.SetStartPosition(at);
    button.SetEndPosition(TVec2(static_cast<float>(row.endPos.x), static_cast<float>(row.endPos.y)));
    button.SetSpeedX(static_cast<float>(row.speed.x));
    button.SetSpeedY(static_cast<float>(row.speed.y));
    button.SetName(row.name);
    if (!row.interactive) button.SetDisabled(true);
    const std::string picture = GraphicsPicture(row.picture);
    const bool control = row.code == kCloseCode || row.code == kSkipCode;
    const TString over(PictureVariant(picture, kOverPng));
    button.SetPictures(TString(picture), over, control ? TString(PictureVariant(picture, kClickPng)) : over);
    button.SetState(C_ButtonEntity::kNormal);
    button.SetCentred(true);
    // The close and skip buttons must start at 0: IsSolved checks them too, and no click turns
    // them, so a turned one would keep the board from being solved.
    button.SetRotation(control ? 0.0f : StartTurn());
    mButtons.push_back(button);
  }
}

void C_NavPuzzleScreen::PlaceBackground(int32_t index) {
  if (index < 0 || index >= mChoiceCount) return;
  if (TImage* background = FindBelow<TImage>(GetParent(), mBackgroundName))
    background->SetPosition(mChoices[index].background);
}

void C_NavPuzzleScreen::PlaceSkipLabel() {
  for (const C_MCGButtonEntity& button : mButtons) {
    if (button.GetCode() != kSkipCode) continue;
    TText* label = FindBelow<TText>(GetParent(), mSkipLabelName);
    if (!label) return;
    const TVec2& at = button.GetPosition();
    label->SetPosition(static_cast<int32_t>(at.x) + 30, static_cast<int32_t>(at.y) + 4);
    label->ChangeZOrder(TWindow::kToTop);
    return;
  }
}

bool C_NavPuzzleScreen::IsSolved() const {
  // The exact comparison holds because TurnTile writes a literal 0 at the full turn instead of
  // keeping a sum.
  for (const C_MCGButtonEntity& button : mButtons)
    if (button.GetRotation() != 0.0f) return false;
  return true;
}

void C_NavPuzzleScreen::RefreshClickPlane(bool loadMasks) {
  // The ids painted follow the order of mButtons, so adding, removing or reordering buttons calls
  // for another refresh.
  ClearClickPlane(false);
  if (loadMasks) LoadEntityMasks(mButtons);
  PaintPictureMasks(mButtons);
}

void C_NavPuzzleScreen::OnFrameMove() {
  const uint32_t time = ClockTime();
  for (C_MCGButtonEntity& button : mButtons) button.Step(time);
  StepFrameEnd(time);
}

void C_NavPuzzleScreen::Draw() {
  TDraw2dScope scope;
  const uint32_t time = ClockTime();
  // The buttons come before the frame's end, so the hint's note and the win effect lie over the
  // tiles.
  for (C_MCGButtonEntity& button : mButtons) button.Draw(time);
  DrawFrameEnd(time);
}

bool C_NavPuzzleScreen::OnMouseMove(TPoint point) {
  for (C_MCGButtonEntity& button : mButtons) button.SetState(C_ButtonEntity::kNormal);
  if (mState != kStatePlay) return false;
  // An id of 0 becomes -1 here, which IsValidButton rejects.
  const int32_t index = static_cast<int32_t>(GetClickId(point)) - 1;
  if (IsValidButton(index)) mButtons[static_cast<size_t>(index)].SetState(C_ButtonEntity::kOver);
  return false;
}

bool C_NavPuzzleScreen::OnMouseUp(TPoint point) {
  for (C_MCGButtonEntity& button : mButtons) button.SetState(C_ButtonEntity::kNormal);
  if (mState != kStatePlay) return false;
  const int32_t index = static_cast<int32_t>(GetClickId(point)) - 1;
  if (!IsValidButton(index)) return AnswerHintPress(point);
  C_MCGButtonEntity& button = mButtons[static_cast<size_t>(index)];
  if (button.GetCode() == kCloseCode) {
    button.SetState(C_ButtonEntity::kOver);
    // Leaving kStatePlay makes further releases do nothing; the next tick stores the unsolved
    // result and closes.
    mState = kStateClosed;
  } else if (button.GetCode() == kSkipCode) {
    button.SetState(C_ButtonEntity::kOver);
    mState = kStateSkipped;
  } else {
    TurnTile(button);
  }
  return false;
}

void C_NavPuzzleScreen::TurnTile(C_MCGButtonEntity& tile) {
  PlaySound("074", false);
  float turn = tile.GetRotation() + kQuarterTurn;
  // From a half turn, 3.14 goes to 4.71 and then to 6.28, which reaches kFullTurn and is set back
  // to 0.
  if (turn >= kFullTurn) turn = 0.0f;
  tile.SetRotation(turn);
  tile.SetState(C_ButtonEntity::kOver);
  if (!IsSolved()) return;
  PlaySound("000", false);
  PlayEffectAt(kWinEffectMedium, mWinPoint);
  // Ends play at once, but the result is stored only when the close delay has run: 100 ticks of 16
  // ms, about 1.6 seconds.
  Win();
}

void C_NavPuzzleScreen::StoreNavResult(bool solved) {
  // The result is worked out from the opening code still stored, which it then overwrites. A
  // second call would take the result for an opening code, so each path that stores goes straight
  // on to Close.
  if (C_PlayerProgress* progress = GetPlayerProgress())
    progress->SetNavPuzzleCode(NavPuzzleResult(mBoard, progress->GetNavPuzzleCode(), solved));
}

TWindow* C_NG_PalacehallLogic::Create() { return new C_NG_PalacehallLogic; }
C_NG_PalacehallLogic::C_NG_PalacehallLogic()
    : C_NavPuzzleScreen(*FindNavBoard("palacehall"), kPalaceHallBoards, std::size(kPalaceHallBoards),
                        "ng_palacehall_bg", "ng_palacehall_skip") {}

TWindow* C_NG_TemplegateLogic::Create() { return new C_NG_TemplegateLogic; }
C_NG_TemplegateLogic::C_NG_TemplegateLogic()
    : C_NavPuzzleScreen(*FindNavBoard("templegate"), kTempleGateBoards, std::size(kTempleGateBoards),
                        "ng_templegate_bg", "ng_templegate_skip") {}

TWindow* C_NG_PortLogic::Create() { return new C_NG_PortLogic; }
C_NG_PortLogic::C_NG_PortLogic()
    : C_NavPuzzleScreen(*FindNavBoard("port"), kPortBoards, std::size(kPortBoards), "ng_port_bg", "ng_port_skip") {}
