/*
 * Builds a board of concentric rings at random angles and lets the pointer turn them until all
 * stand upright. A press picks the ring by its distance from the centre and marks it clicked. Each
 * move then turns that ring and its geared partners by the change in the pointer's angle. The
 * release snaps near-upright rings to exactly 0 and only then tests for the win. The three window
 * classes differ only in the board record they pass in, and the frame base class handles hints,
 * help and closing.
 */
#include "game/hiddenobject/puzzles/spinpuzzle.h"

#include <cmath>
#include <numbers>

#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/content/tables.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

const SpinBoard kSpinBoardMaiacave = {0, TPoint(397, 290), kSpinRadiiMaiacave, gSpinLinksMaiacave, true, true, true};
const SpinBoard kSpinBoardGalleon = {1, TPoint(395, 281), kSpinRadiiGalleon, gSpinLinksGalleon, false, false, false};
// Shares the galleon's gearing, so a change to those links alters both boards.
const SpinBoard kSpinBoardSecretroom = {2, TPoint(405, 301), kSpinRadiiSecretroom, gSpinLinksGalleon, false, false,
                                        false};

TWindow* C_MCG_SpinMCLogic::Create() { return new C_MCG_SpinMCLogic; }
TWindow* C_MCG_SpinGLogic::Create() { return new C_MCG_SpinGLogic; }
TWindow* C_MCG_SpinSRLogic::Create() { return new C_MCG_SpinSRLogic; }

// The board is kept by reference, so it must outlive the window; the constants above do.
C_SpinPuzzle::C_SpinPuzzle(const SpinBoard& board)
    : C_PuzzleFrame(Family::kSpin, kCloseDelay, board.helpFirst), mBoard(board) {}

void C_SpinPuzzle::Init(const TWindowStyle& style) {
  InitFrameStart(style, mBoard.normalPointer);
  BuildRings();
  InitFrameEnd(kSpinHelpTitleLabel, kSpinHelpBodyLabel);
  mLastDragSound = 0;
  // Nothing to turn: nobody could ever win or leave the board.
  if (mRings.empty()) CloseUnplayable(GetClassName());
}

// A ring's index is its place among the table's pieces, so these must be listed from the innermost
// outwards to match the radii and link rows. Without a table both lists stay empty, and Init
// closes the board.
void C_SpinPuzzle::BuildRings() {
  mRings.clear();
  mPictures.clear();
  int32_t count = 0;
  const SceneElement* table = ScenePuzzleTable(mBoard.table, count);
  if (!table) return;
  TPlatform* platform = TPlatform::GetInstance();
  for (int32_t i = 0; i < count; ++i) {
    const SceneElement& element = table[i];
    const std::string picture = GraphicsPicture(element.picture);
    const TVec2 pos(static_cast<float>(element.pos.x), static_cast<float>(element.pos.y));
    // The cap keeps RingAt within the radii, since it reads one boundary more than there are
    // rings. Surplus pieces are dropped.
    if (element.kind == kElemPiece && mRings.size() < static_cast<size_t>(mBoard.radii.rings)) {
      C_MCGButtonEntity ring;
      ring.SetPosition(pos).SetStartPosition(pos);
      ring.SetSpeedX(static_cast<float>(element.speed.x)).SetSpeedY(static_cast<float>(element.speed.y));
      const TString plain(picture.c_str());
      const TString over(PictureVariant(picture, kOverEnding).c_str());
      const TString wrong(PictureVariant(picture, kWrongEnding).c_str());
      if (mBoard.wrongAtRest) {
        ring.SetPictures(wrong, over, plain);
      } else {
        ring.SetPictures(plain, over, wrong);
      }
      ring.SetState(C_ButtonEntity::kNormal);
      ring.SetName(TString(element.name)).SetId(element.id);
      ring.SetDisabled(false);
      // Tenths of a degree from 0 to 359.9: a draw of 1234 gives 123.4 degrees, about 2.15
      // radians. Without a platform every ring starts upright.
      const uint32_t tenths = (platform ? platform->Random() : 0) % 3600;
      ring.SetRotation(static_cast<float>(tenths) / 10.0f * kPi / 180.0f);
      mRings.push_back(std::move(ring));
    } else if (element.kind == kElemPicture) {
      C_PictureEntity layer;
      layer.SetPosition(pos).SetStartPosition(pos);
      layer.SetSpeedX(static_cast<float>(element.speed.x)).SetSpeedY(static_cast<float>(element.speed.y));
      layer.SetPicturePath(TString(picture.c_str()));
      layer.SetName(TString(element.name)).SetId(element.id);
      mPictures.push_back(std::move(layer));
    }
  }
}

int32_t C_SpinPuzzle::RingAt(TPoint point) const {
  const float dx = static_cast<float>(mBoard.centre.x - point.x), dy = static_cast<float>(mBoard.centre.y - point.y);
  // Squared distances are compared, which spares the square root.
  const float d2 = dx * dx + dy * dy;
  const int32_t n = GetRingCount();
  if (n == 0) return -1;
  auto radius = [&](int32_t k) { return static_cast<float>(mBoard.radii.radius[k]); };
  if (d2 > radius(n) * radius(n) || d2 <= radius(0) * radius(0)) return -1;
  for (int32_t k = 0; k < n; ++k)
    if (d2 < radius(k + 1) * radius(k + 1)) return k;
  return n - 1;
}

// Each quadrant measures from its own axis and adds that axis's bearing: level right gives pi/2,
// straight down pi, level left 3 pi/2. Straight up falls to the last case and gives 2 pi, while a
// point just right of it gives nearly 0.
float C_SpinPuzzle::PointerAngle(TPoint point) const {
  const float dx = static_cast<float>(point.x - mBoard.centre.x), dy = static_cast<float>(point.y - mBoard.centre.y);
  float r = std::sqrt(dx * dx + dy * dy);
  // Avoids dividing by zero at the exact centre, which then reads as pi.
  if (r == 0.0f) r = 0.1f;
  const float x = dx / r, y = dy / r;
  const bool right = point.x > mBoard.centre.x, above = point.y < mBoard.centre.y;
  if (right && above) return std::atan2(x, -y);
  if (right) return std::atan2(y, x) + kPi / 2;
  if (!above) return std::atan2(-x, y) + kPi;
  return std::atan2(-y, -x) + 3 * kPi / 2;
}

void C_SpinPuzzle::RotateRing(TPoint point, int32_t ring) {
  if (ring < 0 || ring >= GetRingCount()) return;
  const float angle = PointerAngle(point);
  // Bearings are never negative, so -1 can safely mean that no angle is recorded yet.
  if (mLastDragAngle == -1.0f) {
    mLastDragAngle = angle;
    return;
  }
  // Crossing straight up makes this jump by nearly a full turn, which looks the same on screen;
  // SnapRings later takes whole turns out.
  const float delta = angle - mLastDragAngle;
  C_MCGButtonEntity& held = GetRing(ring);
  held.SetRotation(held.GetRotation() + delta);
  mLastDragAngle = angle;
  // The link table has only 10 rows.
  if (ring >= 10) return;
  const SpinRingLinks& row = mBoard.links[ring];
  const int32_t links[3] = {row.link1, row.link2, row.link3};
  const uint8_t same[3] = {row.same1, row.same2, row.same3};
  for (int k = 0; k < 3; ++k) {
    const int32_t j = links[k];
    if (j < 0 || j >= GetRingCount() || GetRing(j).IsDisabled()) continue;
    C_MCGButtonEntity& geared = GetRing(j);
    // A drag from 1.0 to 1.2 radians turns a partner by +0.2, or by -0.2 if its flag is 0.
    // Partners are turned directly, so their own links do not pull further rings.
    geared.SetRotation(geared.GetRotation() + (same[k] ? delta : -delta));
  }
}

bool C_SpinPuzzle::IsSolved() const {
  // The exact comparison works because SnapRings writes a literal 0; a ring resting at a full turn
  // counts only after snapping.
  for (const C_MCGButtonEntity& ring : mRings)
    if (ring.GetRotation() != 0.0f) return false;
  return true;
}

void C_SpinPuzzle::SnapRings() {
  for (C_MCGButtonEntity& ring : mRings) {
    if (ring.IsDisabled()) continue;
    // A copy within one turn: the rotation itself is never wrapped.
    float degrees = ring.GetRotation() * 180.0f / kPi;
    while (degrees > 360.0f) degrees -= 360.0f;
    while (degrees < 0.0f) degrees += 360.0f;
    // 355 and 8 degrees snap, as does -3, which becomes 357; exactly 10 or 350 stays. Partners do
    // not move with a snap.
    if (degrees > 360.0f - kSnapDegrees || degrees < kSnapDegrees) ring.SetRotation(0.0f);
  }
}

bool C_SpinPuzzle::OnMouseDown(TPoint point) {
  if (mState != kStatePlay) return false;
  if (AnswerCoveredSkip(point)) return true;
  const int32_t ring = RingAt(point);
  if (ring != -1 && !GetRing(ring).IsDisabled()) {
    GetRing(ring).SetState(C_ButtonEntity::kClicked);
    mDragging = true;
    // Forgets the previous drag's angle, so the ring does not leap to the new pointer position on
    // the first move.
    mLastDragAngle = -1.0f;
  } else {
    mDragging = false;
  }
  return false;
}

bool C_SpinPuzzle::OnMouseMove(TPoint point) {
  if (mState != kStatePlay) return false;
  if (mDragging) {
    for (int32_t i = 0; i < GetRingCount(); ++i) {
      const C_MCGButtonEntity& ring = GetRing(i);
      // The held ring is known by its clicked state, so the drag goes on when the pointer strays
      // off it.
      if (ring.IsDisabled() || ring.GetState() != C_ButtonEntity::kClicked) continue;
      RotateRing(point, i);
      const uint32_t now = ClockTime();
      // Zero means not yet played, so the first drag sounds at once. After a sound at 5000 the
      // next can come from 6301.
      if (mLastDragSound == 0 || mLastDragSound + kDragSoundGapMs < now) {
        PlaySound(kDragSound, false);
        mLastDragSound = now;
      }
      break;
    }
    return false;
  }
  for (C_MCGButtonEntity& ring : mRings)
    if (!ring.IsDisabled()) ring.SetState(C_ButtonEntity::kNormal);
  const int32_t over = RingAt(point);
  if (over != -1 && !GetRing(over).IsDisabled()) GetRing(over).SetState(C_ButtonEntity::kOver);
  return false;
}

bool C_SpinPuzzle::OnMouseUp(TPoint point) {
  if (mState != kStatePlay) return false;
  // Skipped during a drag, so letting go over the hint still snaps and releases the ring.
  if (!mDragging && AnswerHintPress(point)) return true;
  if (mDragging) {
    SnapRings();
    if (IsSolved()) Win();
  }
  for (C_MCGButtonEntity& ring : mRings)
    if (!ring.IsDisabled()) ring.SetState(C_ButtonEntity::kNormal);
  mDragging = false;
  return false;
}

void C_SpinPuzzle::Win() {
  for (C_MCGButtonEntity& ring : mRings) ring.SetHidden(true);
  mDragging = false;
  C_PuzzleFrame::Win();
}

void C_SpinPuzzle::OnFrameMove() {
  const uint32_t time = ClockTime();
  for (C_PictureEntity& picture : mPictures) picture.Step(time);
  for (C_MCGButtonEntity& ring : mRings) ring.Step(time);
  StepFrameEnd(time);
}

void C_SpinPuzzle::Draw() {
  TDraw2dScope scope;
  const uint32_t time = ClockTime();
  // Pictures go first, so they lie behind the rings and remain once Win hides those.
  for (C_PictureEntity& picture : mPictures) picture.Draw(time);
  for (C_MCGButtonEntity& ring : mRings) ring.Draw(time);
  DrawFrameEnd(time);
}
