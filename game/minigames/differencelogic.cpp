/*
 * Shows the same items on a left and a right picture and has the player find those visible on one
 * side only. BuildFromElements fills two pairs of lists, differences and common items, in which a
 * left and a right entry share an index. For differences that index plus one is the click id, so a
 * click on either side leads through OnMouseUp to FindDifference. A difference is open while one
 * of its copies is hidden, and no other flag records which have been found. Finds and hints
 * restart the same timer, which StepState watches during play.
 */
#include "game/minigames/differencelogic.h"

#include <string>

#include "core/base/task.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/text/markupparser.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/effects/fxspriteanimtask.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/screencontrols.h"
#include "game/shell/progress/usersettings.h"

namespace {

// Without a platform each draw is 0: the first eligible row is taken every time and the right copy
// is the hidden one.
uint32_t NextRandom() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform ? platform->Random() : 0;
}

bool IsTester() {
  const C_UserSettings* settings = GetUserSettings();
  return settings && settings->IsTester();
}

// One copy of an item row, at x in its picture.
C_PictureEntity MakeCopy(const SceneElement& row, int32_t x) {
  C_PictureEntity copy;
  copy.SetPicturePath(TString(GraphicsPicture(row.picture).c_str()));
  // Row speeds are in hundredths, so 150 becomes 1.5.
  copy.SetSpeedX(static_cast<float>(row.speed.x) / 100.0f).SetSpeedY(static_cast<float>(row.speed.y) / 100.0f);
  copy.SetName(TString(row.name)).SetId(row.id);
  copy.SetPosition(TVec2(static_cast<float>(x), static_cast<float>(row.pos.y)));
  return copy;
}

// Four 2-pixel bars inside the entity's rectangle, in opaque red.
void DrawOutline(const C_Entity& entity) {
  // The bars overlap at the corners. For a rectangle from (10, 20) to (60, 80) the left bar covers
  // x 10 to 12 and the right one 58 to 60.
  TRenderer* renderer = GetRenderer();
  if (!renderer) return;
  const TRect r = entity.GetRect();
  const TColor red(1, 0, 0, 1);
  renderer->FillRect(TRect(r.left, r.top, r.left + 2, r.bottom), red);
  renderer->FillRect(TRect(r.left, r.top, r.right, r.top + 2), red);
  renderer->FillRect(TRect(r.right - 2, r.top, r.right, r.bottom), red);
  renderer->FillRect(TRect(r.left, r.bottom - 2, r.right, r.bottom), red);
}

}  // namespace

TWindow* C_MG_DifferenceLogic::Create() { return new C_MG_DifferenceLogic; }

C_MG_DifferenceLogic::C_MG_DifferenceLogic() : C_MiniGame(kProtocol) {}

C_MG_DifferenceLogic::~C_MG_DifferenceLogic() {
  for (const std::shared_ptr<TFxSprite>& effect : mFoundEffects)
    if (effect) effect->RemoveAllChildren();
}

// The lists must be built before the masks are loaded and painted, and the counter is set from the
// list that was really built, before its text is shown.
void C_MG_DifferenceLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  BuildFromElements(rows, count);
  ClearClickPlane(false);
  LoadPictureMasks(mLeftDifferences);
  LoadPictureMasks(mRightDifferences);
  // Both copies carry index + 1, hidden ones too: a click where an item is
  // missing finds it as well.
  PaintPictureMasks(mLeftDifferences);
  PaintPictureMasks(mRightDifferences);
  // Every difference drawn counts, so a table with fewer than fifteen
  // eligible rows is still won.
  mDifferencesLeft = static_cast<int32_t>(mLeftDifferences.size());
  UpdateStepCounter();
  InitProtocolEnd();
  mOutlineMode = 0;
  mLastHintTime = 0;
}

// Works in three passes: forced rows first, then random rows up to fifteen, then the remainder as
// common items. With 20 item rows of different ids, 4 of them forced, 11 more are drawn and 5
// become common. Without rows the lists stay empty.
void C_MG_DifferenceLogic::BuildFromElements(const SceneElement* rows, int32_t count) {
  mLeftDifferences.clear();
  mRightDifferences.clear();
  mLeftCommon.clear();
  mRightCommon.clear();
  mLastHintIndex = -1;
  if (!rows || count <= 0) return;
  const auto isItem = [](const SceneElement& row) { return row.kind == kElemItem; };
  const auto size = [this] { return static_cast<int32_t>(mLeftDifferences.size()); };

  for (int32_t i = 0; i < count && size() < kDifferences; ++i)
    if (isItem(rows[i]) && rows[i].code == kForcedCode && !HasDifference(rows[i].id)) AddDifference(rows[i]);

  // The rest are drawn without replacement from the item rows not yet taken
  // (one per id), with the same draw modulo their count: a rejection draw
  // over all rows would never end with fewer than fifteen of them.
  std::vector<int32_t> eligible;
  for (int32_t i = 0; i < count; ++i) {
    if (!isItem(rows[i]) || HasDifference(rows[i].id)) continue;
    bool seen = false;
    for (int32_t taken : eligible) seen = seen || rows[taken].id == rows[i].id;
    if (!seen) eligible.push_back(i);
  }
  while (size() < kDifferences && !eligible.empty()) {
    // The number picks a place among the rows still eligible: 37 with 16 left gives place 5.
    const size_t k = NextRandom() % eligible.size();
    const SceneElement& row = rows[eligible[k]];
    // The reference above points into the stage's rows and not into this vector, so erasing leaves
    // it valid.
    eligible.erase(eligible.begin() + static_cast<std::ptrdiff_t>(k));
    AddDifference(row);
  }

  for (int32_t i = 0; i < count; ++i) {
    const SceneElement& row = rows[i];
    // Rows sharing an id with a difference are skipped, since a second copy would show the item
    // where it should be missing. A forced row beyond the fifteenth appears on neither side.
    if (isItem(row) && row.code != kForcedCode && !HasDifference(row.id)) {
      AddCommonItem(row);
    } else if (row.kind == kElemBackground) {
      SetBackground(row.picture);
    }
  }
}

// Both copies are appended together, which keeps the left and right lists parallel; the rest of
// the code relies on one index for both.
void C_MG_DifferenceLogic::AddDifference(const SceneElement& row) {
  C_PictureEntity right = MakeCopy(row, row.pos.x);
  C_PictureEntity left = MakeCopy(row, row.pos.x - kDifferenceCopyOffset);
  // The parity of the draw decides: 743 gives 243, which is odd, so the right copy shows and the
  // left is hidden. Exactly one copy is hidden at the start.
  const bool rightHidden = NextRandom() % 500 % 2 == 0;
  right.SetHidden(rightHidden);
  left.SetHidden(!rightHidden);
  mRightDifferences.push_back(std::move(right));
  mLeftDifferences.push_back(std::move(left));
}

void C_MG_DifferenceLogic::AddCommonItem(const SceneElement& row) {
  mRightCommon.push_back(MakeCopy(row, row.pos.x));
  mLeftCommon.push_back(MakeCopy(row, row.pos.x - kDifferenceCopyOffset));
}

// Looking through the left list is enough, as the right one holds the same ids.
bool C_MG_DifferenceLogic::HasDifference(int32_t id) const {
  for (const C_PictureEntity& entity : mLeftDifferences)
    if (entity.GetId() == id) return true;
  return false;
}

// Both copies visible means found, because AddDifference hides one and FindDifference shows both.
// An index out of range is not found.
bool C_MG_DifferenceLogic::IsFound(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(mLeftDifferences.size())) return false;
  const size_t i = static_cast<size_t>(index);
  return !mLeftDifferences[i].IsHidden() && !mRightDifferences[i].IsHidden();
}

void C_MG_DifferenceLogic::SetBackground(const char* picture) {
  TImage* background = FindImage(NamedWindows(), kDifferenceBackgroundWindow);
  if (background) background->SetTexture(TTexture::Get(TString(GraphicsPicture(picture).c_str())), 1.0f);
}

void C_MG_DifferenceLogic::UpdateStepCounter() {
  if (TText* counter = FindText(NamedWindows(), kDifferenceCounterText))
    counter->SetLabel(TString::Format("%d", mDifferencesLeft));
}

void C_MG_DifferenceLogic::StepState() {
  switch (mState) {
    // The wait for the first hint starts as the help closes, so time spent reading it does not
    // count.
    case kMGStateHelpClosed:
      mLastHintTime = ClockTime();
      C_MiniGame::StepState();
      break;
    case kMGStatePlay: {
      const uint32_t now = ClockTime();
      // The subtraction is unsigned, so the elapsed time stays right when the clock wraps past
      // zero.
      if (now - mLastHintTime > kHintAfterMs) {
        ShowHint();
        mLastHintTime = now;
      }
      break;
    }
    case kMGStateWon:
      // The big effects played at the win itself.
      StepCelebration(false, true);
      break;
    default:
      C_MiniGame::StepState();
      break;
  }
}

const char* C_MG_DifferenceLogic::SuccessLabel() const {
  const C_PlayerProgress* progress = GetPlayerProgress();
  return DifferenceSuccessLabel(progress ? progress->GetStageName().CStr() : "");
}

// The test for an earlier find comes before anything changes; a second click on the same item
// would otherwise lower the counter again and could win too early.
void C_MG_DifferenceLogic::FindDifference(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(mLeftDifferences.size()) || IsFound(index)) return;
  const size_t i = static_cast<size_t>(index);
  mLeftDifferences[i].SetHidden(false);
  mRightDifferences[i].SetHidden(false);
  PlayFoundEffects(index);
  // A find puts off the next hint by the full interval.
  mLastHintTime = ClockTime();
  --mDifferencesLeft;
  UpdateStepCounter();
  if (mDifferencesLeft <= 0) {
    EnterWon();
    PlayWinEffectsBig();
  }
}

// The index must be valid, as FindDifference has checked. There is one effect slot for each side,
// so a new find ends the effects of the one before.
void C_MG_DifferenceLogic::PlayFoundEffects(int32_t index) {
  const size_t i = static_cast<size_t>(index);
  const C_PictureEntity* copies[2] = {&mLeftDifferences[i], &mRightDifferences[i]};
  for (int side = 0; side < 2; ++side) {
    const C_PictureEntity& copy = *copies[side];
    // The halves are whole pixels: a picture 45 wide is centred 22 from its left edge.
    const TVec2 centre = copy.GetPosition() + TVec2(static_cast<float>(copy.GetPictureWidth() / 2),
                                                    static_cast<float>(copy.GetPictureHeight() / 2));
    std::shared_ptr<TFxSprite>& effect = mFoundEffects[side];
    if (effect) effect->RemoveAllChildren();
    effect = CreateFxSprite(1, kDifferenceFoundEffect, nullptr);
    effect->SetRenderOffset(TVec3(centre.x, centre.y, 0));
  }
  // When both tasks exist, the sprite effects are put on the clock of this window's own animation
  // task.
  if (TFxSpriteAnimTask* task = GetFxSpriteAnimTask())
    if (TAnimTask* own = GetAnimTask()) task->SetClock(own->GetClock());
  PlaySound(kDifferenceFoundSound, false);
}

// Draws twice, first for the difference and then for the side. The effect may play over the
// visible copy or over the gap, so it gives the place but not which side lacks the item.
void C_MG_DifferenceLogic::ShowHint() {
  std::vector<int32_t> unfound;
  for (int32_t i = 0; i < static_cast<int32_t>(mLeftDifferences.size()); ++i)
    if (!IsFound(i)) unfound.push_back(i);
  if (unfound.empty()) return;
  const int32_t index = unfound[NextRandom() % unfound.size()];
  const size_t i = static_cast<size_t>(index);
  // Remainders 501 to 999 choose the left side, 0 to 500 the right, so the odds are nearly even.
  const C_PictureEntity& copy = NextRandom() % 1000 > 500 ? mLeftDifferences[i] : mRightDifferences[i];
  PlayEffectAt(kDifferenceHintEffect, copy.GetPosition() + copy.GetHalfSize());
  mLastHintIndex = index;
}

// Looping over the left size covers both sides, because the lists grow in pairs. The skip cover is
// visited last.
void C_MG_DifferenceLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  for (size_t i = 0; i < mLeftDifferences.size(); ++i) {
    visit(mLeftDifferences[i]);
    visit(mRightDifferences[i]);
  }
  for (size_t i = 0; i < mLeftCommon.size(); ++i) {
    visit(mLeftCommon[i]);
    visit(mRightCommon[i]);
  }
  visit(mSkipCover);
}

// Only the found effects are stepped here; a slot is empty until the first find.
void C_MG_DifferenceLogic::StepGame(uint32_t) {
  for (const std::shared_ptr<TFxSprite>& effect : mFoundEffects)
    if (effect) effect->FrameMove(TDrawParams(), -1);
}

void C_MG_DifferenceLogic::DrawGame(uint32_t) {
  // The tester's outlines lie over the whole board.
  if (IsTester() && (mOutlineMode == 1 || mOutlineMode == 2)) {
    // Mode 1 outlines the differences, hidden copies included, and mode 2 the common items.
    std::vector<C_PictureEntity>& left = mOutlineMode == 1 ? mLeftDifferences : mLeftCommon;
    std::vector<C_PictureEntity>& right = mOutlineMode == 1 ? mRightDifferences : mRightCommon;
    for (size_t i = 0; i < left.size(); ++i) {
      DrawOutline(left[i]);
      DrawOutline(right[i]);
    }
  }
  for (const std::shared_ptr<TFxSprite>& effect : mFoundEffects)
    if (effect) effect->Draw(TDrawParams(), -1);
}

bool C_MG_DifferenceLogic::OnMouseUp(TPoint point) {
  if (mState != kMGStatePlay) return false;
  const uint8_t id = GetClickId(point);
  // Id 7 stands for difference 6, and 0 means that no item was hit. A click on an item already
  // found is ignored by FindDifference.
  if (id != 0) FindDifference(id - 1);
  return false;
}

bool C_MG_DifferenceLogic::OnMouseMove(TPoint point) {
  if (mState == kMGStatePlay && IsTester()) ShowMousePosition(point);
  return false;
}

bool C_MG_DifferenceLogic::OnKeyDown(uint8_t key, int) {
  // The key steps through the modes and returns to 0 after the last, in whatever state the game
  // is.
  if (IsTester() && key == kOutlineKey) mOutlineMode = (mOutlineMode + 1) % kOutlineModes;
  return false;
}

// For an item under the pointer its name is added to the coordinates, found or not. Without the
// text window nothing happens.
void C_MG_DifferenceLogic::ShowMousePosition(TPoint point) {
  TText* text = FindText(NamedWindows(), kDifferenceMousePosText);
  if (!text) return;
  text->ChangeZOrder(TWindow::kToTop);
  const int32_t index = static_cast<int32_t>(GetClickId(point)) - 1;
  if (index >= 0 && index < static_cast<int32_t>(mLeftDifferences.size())) {
    const TString& name = mLeftDifferences[static_cast<size_t>(index)].GetName();
    // The name comes from the stage's data and may hold markup characters, so it is escaped; the
    // label below has only numbers and a comma.
    text->SetLabel(EscapeMarkup(TString::Format("%d, %d  %s", point.x, point.y, name.CStr())));
  } else {
    text->SetLabel(TString::Format("%d, %d", point.x, point.y));
  }
}
