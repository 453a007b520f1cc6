/*
 * Runs the pearl game on top of the board: it shows tile types as rotated pictures, takes clicks
 * and brings pearls home. A release during play turns a tile and retraces the ways; a complete way
 * under a waiting pearl takes mState to rolling, then arriving, then back to play or on to the
 * win. Clicks are ignored outside play, so a way cannot change while its pearl crosses it. A
 * pearl's tag is its column, group 1 means it has left the board for its final place, and disabled
 * means it is home.
 */
#include "game/minigames/pathfinderlogic.h"

#include "core/render/renderer.h"
#include "core/widgets/image.h"
#include "game/content/records.h"

namespace {

// The tiles' angles are whole quarters of this pi, so the turns stay exact.
constexpr float kPi = 3.1415927f;

// The low two bits alone count, so both families share the angles: type 6 gives 2 * 90 = 180
// degrees, which is pi.
float QuarterRotation(int32_t type) { return static_cast<float>((type & 3) * 90) * kPi / 180; }

TString Graphics(const char* picture) { return TString(GraphicsPicture(picture).c_str()); }

}  // namespace

TWindow* C_MG_PathfinderLogic::Create() { return new C_MG_PathfinderLogic; }

C_MG_PathfinderLogic::C_MG_PathfinderLogic() : C_MiniGame(kProtocol) {}

void C_MG_PathfinderLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  BuildPearls();
  // No way is traced before the first turn, even where the layout holds one.
  mBoard.Reset();
  BuildTiles();
  RaiseBoardMask();
  InitProtocolEnd();
  mResumeState = -1;
}

void C_MG_PathfinderLogic::BuildPearls() {
  mPearls.clear();
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  for (int32_t i = 0; rows && i < count; ++i) {
    const SceneElement& e = rows[i];
    if (e.kind != kElemPicture) continue;
    C_PictureStaticEntity pearl;
    pearl.SetPosition(TVec2(static_cast<float>(e.pos.x), static_cast<float>(e.pos.y)));
    pearl.SetEndPosition(TVec2(static_cast<float>(e.endPos.x), static_cast<float>(e.endPos.y)));
    // Speeds are divided by 100, so a table value of 150 becomes 1.5.
    pearl.SetSpeedX(static_cast<float>(e.speed.x) / 100).SetSpeedY(static_cast<float>(e.speed.y) / 100);
    pearl.SetCode(e.code).SetHidden(e.visibleAtStart == 0);
    pearl.SetPicturePath(Graphics(e.picture));
    // The id doubles as the tag, which RecomputePaths and FindPearl read as the column; group -1
    // marks a pearl that is not on the final curve.
    pearl.SetName(TString(e.name)).SetId(e.id).SetTag(e.id).SetGroup(-1);
    mPearls.push_back(pearl);
  }
}

void C_MG_PathfinderLogic::BuildTiles() {
  int32_t id = 1;
  for (int32_t r = 0; r < kPathfinderRows; ++r)
    for (int32_t c = 0; c < kPathfinderColumns; ++c) {
      C_MCGButtonEntity& tile = mTiles[static_cast<size_t>(r * kPathfinderColumns + c)];
      // A fresh entity drops the state, pictures and fade that an earlier round left in this slot.
      tile = C_MCGButtonEntity();
      tile.SetSpeedX(0).SetSpeedY(0);
      tile.SetPosition(C_PathfinderBoard::CellCentre(r, c));
      if (!mBoard.IsShown(r, c)) {
        tile.SetHidden(true).SetDisabled(true);
        continue;
      }
      tile.SetId(id++);
      tile.SetCentred(false);
      tile.SetAlpha(1).SetAlphaSpeed(0);
      ShowTileType(r, c);
      tile.SetState(C_ButtonEntity::kNormal);
    }
}

void C_MG_PathfinderLogic::ShowTileType(int32_t row, int32_t column) {
  const int32_t type = mBoard.GetType(row, column);
  if (type < 0) return;
  C_MCGButtonEntity& tile = mTiles[static_cast<size_t>(row * kPathfinderColumns + column)];
  const char* picture = type < 4 ? kPathfinderStraightPicture : kPathfinderTurnPicture;
  // The pictures are loaded once per family; a turn within it keeps them.
  if (tile.GetPicturePath() != picture) {
    tile.SetPictures(TString(picture), TString(PictureVariant(picture, kOverEnding).c_str()),
                     TString(PictureVariant(picture, kPathfinderFreeEnding).c_str()));
  }
  tile.SetRotation(QuarterRotation(type));
}

void C_MG_PathfinderLogic::RaiseBoardMask() {
  TWindow* mask = FindNamed(kPathfinderMaskWindow);
  if (mask && mask->IsKindOf(TImage::ClassId())) mask->ChangeZOrder(TWindow::kToTop);
}

void C_MG_PathfinderLogic::RotateTile(int32_t row, int32_t column) {
  mBoard.Turn(row, column);
  ShowTileType(row, column);
}

void C_MG_PathfinderLogic::RecomputePaths() {
  std::array<bool, kPathfinderColumns> waiting{};
  // Disabled pearls are home and no longer wait. The IsCell test keeps a tag outside 0 to 11 from
  // indexing past the array.
  for (const C_PictureStaticEntity& pearl : mPearls)
    if (!pearl.IsDisabled() && C_PathfinderBoard::IsCell(0, pearl.GetTag())) waiting[static_cast<size_t>(pearl.GetTag())] = true;
  if (mBoard.RecomputePaths(waiting)) mState = kStateRolling;
  // kClicked means lit here, not pressed. The whole board is rewritten because one turn can break
  // a way that lit many tiles.
  for (int32_t r = 0; r < kPathfinderRows; ++r)
    for (int32_t c = 0; c < kPathfinderColumns; ++c)
      mTiles[static_cast<size_t>(r * kPathfinderColumns + c)].SetState(mBoard.IsLit(r, c) ? C_ButtonEntity::kClicked
                                                                                        : C_ButtonEntity::kNormal);
}

C_PictureStaticEntity* C_MG_PathfinderLogic::FindPearl(int32_t column) {
  for (C_PictureStaticEntity& pearl : mPearls)
    if (pearl.GetTag() == column) return &pearl;
  return nullptr;
}

const C_PictureStaticEntity* C_MG_PathfinderLogic::PearlOfColumn(int32_t column) const {
  for (const C_PictureStaticEntity& pearl : mPearls)
    if (pearl.GetTag() == column) return &pearl;
  return nullptr;
}

bool C_MG_PathfinderLogic::AdvanceRolling() {
  // Columns are served from the left and the loop returns at the first pearl it handles, so one
  // pearl moves at a time.
  for (int32_t c = 0; c < kPathfinderColumns; ++c) {
    PathfinderPath& record = mBoard.GetPath(c);
    if (record.step < 0) continue;
    C_PictureStaticEntity* pearl = FindPearl(c);
    // A way is served only while its pearl has cells left to cross.
    if (!pearl || record.step >= static_cast<int32_t>(record.cells.size())) continue;
    // Returning true holds the rolling state during pause or help and leaves the speeds alone, so
    // the pearl goes on as before.
    if (pearl->IsFrozen()) return true;
    if (record.step == 0 && pearl->GetSpeedX() == 0 && pearl->GetSpeedY() == 0) {
      pearl->SetSpeedY(kRollSpeed);
      PlaySound(kPathfinderRollSound, false);
      return true;
    }
    const TPoint cell = record.cells[static_cast<size_t>(record.step)];
    // Tile positions are centres, so taking 20 off both axes gives the corner MoveAlongTile
    // measures from: (173, 167) for the first tile becomes (153, 147).
    const TVec2 corner = GetTile(cell.y, cell.x).GetPosition() - TVec2(20, 20);
    const TVec2 at = pearl->GetPosition();
    const PearlMove move =
        MoveAlongTile(mBoard.GetType(cell.y, cell.x), at.x - corner.x, at.y - corner.y, pearl->GetSpeedX(),
                      pearl->GetSpeedY());
    pearl->SetSpeedX(move.speedX).SetSpeedY(move.speedY);
    if (!move.left) return true;
    PlaySound(kPathfinderRollSound, false);
    // The next cell begins where this one ended, so the position needs no correction: dy 42 in one
    // row is dy 1 in the row below.
    if (++record.step < static_cast<int32_t>(record.cells.size())) return true;
    // The final curve sets positions itself, so the rolling speed must be gone; group 1 hands the
    // pearl to StartFinalRoll and StepFinalRoll.
    pearl->SetSpeedX(0).SetSpeedY(0);
    pearl->SetGroup(1);
    return false;
  }
  return true;
}

void C_MG_PathfinderLogic::StartFinalRoll() {
  for (C_PictureStaticEntity& pearl : mPearls) {
    if (pearl.GetGroup() != 1) continue;
    const TVec2 from = pearl.GetPosition(), to = pearl.GetEndPosition();
    const int32_t sx = static_cast<int32_t>(from.x), sy = static_cast<int32_t>(from.y);
    const int32_t ex = static_cast<int32_t>(to.x), ey = static_cast<int32_t>(to.y);
    // The two further points lie below the ends, as y grows downwards: 50 under the start and 15
    // under the goal.
    mRollPath.Set(sx, sy, ex, ey, sx, sy + 50, ex, ey + 15, kFinalRollSpeed);
    return;
  }
}

bool C_MG_PathfinderLogic::StepFinalRoll() {
  for (C_PictureStaticEntity& pearl : mPearls) {
    if (pearl.GetGroup() != 1) continue;
    TPoint at;
    const bool done = mRollPath.Step(&at, ClockTime());
    pearl.SetPosition(TVec2(static_cast<float>(at.x), static_cast<float>(at.y)));
    if (!done) return true;
    // Group -1 takes the pearl off the curve. The disabled flag is what AreAllPearlsHome looks for
    // and what keeps RecomputePaths from rolling this pearl again.
    pearl.SetGroup(-1);
    pearl.SetDisabled(true);
    return false;
  }
  // No pearl on its way: nothing holds the game in this state.
  return false;
}

bool C_MG_PathfinderLogic::AreAllPearlsHome() const {
  for (const C_PictureStaticEntity& pearl : mPearls)
    if (!pearl.IsDisabled()) return false;
  return true;
}

void C_MG_PathfinderLogic::FreezePearls(bool frozen) {
  for (C_PictureStaticEntity& pearl : mPearls) pearl.SetFrozen(frozen);
}

void C_MG_PathfinderLogic::FadeOutTiles() {
  // From alpha 1, steps of -0.04 take 25 draws to reach 0.
  for (C_MCGButtonEntity& tile : mTiles) tile.SetAlphaSpeed(kTileFadeSpeed);
}

void C_MG_PathfinderLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  for (C_MCGButtonEntity& tile : mTiles) visit(tile);
  for (C_PictureStaticEntity& pearl : mPearls) visit(pearl);
  visit(mSkipCover);
}

bool C_MG_PathfinderLogic::OnMouseDown(TPoint) { return false; }

bool C_MG_PathfinderLogic::OnMouseMove(TPoint point) {
  // This runs before the state test so that a hover look is dropped outside play too; lit tiles
  // keep kClicked.
  for (C_MCGButtonEntity& tile : mTiles)
    if (tile.GetState() != C_ButtonEntity::kClicked) tile.SetState(C_ButtonEntity::kNormal);
  int32_t row = 0, column = 0;
  if (mState != kMGStatePlay || !C_PathfinderBoard::CellAtPoint(point, row, column)) return false;
  C_MCGButtonEntity& tile = mTiles[static_cast<size_t>(row * kPathfinderColumns + column)];
  if (tile.GetState() != C_ButtonEntity::kClicked) tile.SetState(C_ButtonEntity::kOver);
  return false;
}

bool C_MG_PathfinderLogic::OnMouseUp(TPoint point) {
  int32_t row = 0, column = 0;
  if (mState != kMGStatePlay || !C_PathfinderBoard::CellAtPoint(point, row, column)) return false;
  // An empty cell turns its unseen tile just the same: the ways are traced anew.
  C_MCGButtonEntity& tile = mTiles[static_cast<size_t>(row * kPathfinderColumns + column)];
  tile.SetState(C_ButtonEntity::kOver);
  // The type must change before the ways are traced. On an empty cell it stays -1 and ShowTileType
  // returns early, yet the dust and the sound still play.
  RotateTile(row, column);
  RecomputePaths();
  PlayEffectAt(kPathfinderDustEffect, tile.GetPosition());
  PlaySound(kPathfinderTurnSound, false);
  return false;
}

void C_MG_PathfinderLogic::StepState() {
  switch (mState) {
    case kStateRolling:
      if (AdvanceRolling()) break;
      StartFinalRoll();
      mState = kStateArriving;
      break;
    case kStateArriving:
      if (StepFinalRoll()) break;
      // Asked after StepFinalRoll has disabled the pearl, so the last arrival wins at once;
      // otherwise play resumes for the pearls left.
      if (AreAllPearlsHome()) {
        EnterWon();
        FadeOutTiles();
        PlayWinEffectsBig();
      } else {
        mState = kMGStatePlay;
      }
      break;
    default:
      C_MiniGame::StepState();
      break;
  }
}
