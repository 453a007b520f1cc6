/*
 * Lets the player drag loose parts to their places and wins once none is loose. Pieces are built
 * from the scene's elements and painted into a click plane, whose id minus one is the index into
 * mPieces. A press selects a piece, moves carry it with the pointer, and a release either snaps it
 * to its place and disables it or leaves it where it was dropped. Selected thus means in hand and
 * disabled means placed, and the plane is repainted after a drop to match.
 */
#include "game/minigames/pearlmakinglogic.h"

#include "core/render/renderer.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"

TWindow* C_MG_PearlMakingLogic::Create() { return new C_MG_PearlMakingLogic; }

C_MG_PearlMakingLogic::C_MG_PearlMakingLogic() : C_MiniGame(kProtocol) {}

void C_MG_PearlMakingLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  BuildFromElements();
  LoadEntityMasks(mPieces);
  PaintLooseParts();
  InitProtocolEnd();
}

void C_MG_PearlMakingLogic::BuildFromElements() {
  mPieces.clear();
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  for (int32_t r = 0; rows && r < count; ++r) {
    const SceneElement& row = rows[r];
    const ElementPictures pictures = PearlmakingPiecePictures(row);
    // Rows without a picture take no slot, so a piece's index can differ from its row number.
    if (pictures.picture.empty()) continue;
    C_ButtonEntity piece;
    piece.SetPictures(TString(pictures.picture.c_str()),
                      TString(PictureVariant(pictures.picture, kOverEnding).c_str()),
                      TString(PictureVariant(pictures.picture, kPearlmakingClickEnding).c_str()));
    piece.SetPosition(TVec2(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y)));
    piece.SetEndPosition(TVec2(static_cast<float>(row.endPos.x), static_cast<float>(row.endPos.y)));
    // Whole pixels per frame: the table holds none.
    piece.SetSpeedX(static_cast<float>(row.speed.x)).SetSpeedY(static_cast<float>(row.speed.y));
    piece.SetState(C_ButtonEntity::kNormal);
    piece.SetName(TString(row.name)).SetId(row.id);
    // A piece whose row is not interactive starts disabled, so it cannot be taken and counts as
    // placed from the outset.
    piece.SetDisabled(row.interactive == 0);
    piece.SetCentred(false);
    mPieces.push_back(piece);
  }
}

void C_MG_PearlMakingLogic::PaintLooseParts() const {
  // The plane is cleared first, or a moved piece would still answer at its old spot.
  ClearClickPlane(false);
  PaintEntities(GetClickPlane(), mPieces, false, true, false);
}

bool C_MG_PearlMakingLogic::IsNearTarget(const TVec2& place, const TPoint& pointer) {
  const float dx = place.x - static_cast<float>(pointer.x), dy = place.y - static_cast<float>(pointer.y);
  // Comparing squares avoids a root, and the limit itself is not near: offsets of 3 and 4 give 25,
  // which a snap distance of 5 would just miss.
  return dx * dx + dy * dy < static_cast<float>(kPearlmakingSnapDistance * kPearlmakingSnapDistance);
}

bool C_MG_PearlMakingLogic::AllPiecesPlaced() const {
  for (const C_ButtonEntity& piece : mPieces)
    if (!piece.IsDisabled()) return false;
  return true;
}

int32_t C_MG_PearlMakingLogic::GetHeldPiece() const {
  for (size_t i = 0; i < mPieces.size(); ++i)
    if (mPieces[i].IsSelected()) return static_cast<int32_t>(i);
  return -1;
}

int32_t C_MG_PearlMakingLogic::GetPlacedCount() const {
  int32_t placed = 0;
  for (const C_ButtonEntity& piece : mPieces) placed += piece.IsDisabled() ? 1 : 0;
  return placed;
}

TVec2 C_MG_PearlMakingLogic::GetFollowPosition(int32_t piece, const TPoint& pointer) const {
  if (!IsValidPiece(piece)) return TVec2(static_cast<float>(pointer.x), static_cast<float>(pointer.y));
  const C_ButtonEntity& p = mPieces[static_cast<size_t>(piece)];
  // A position is the picture's top-left corner, so half the size centres the piece on the
  // pointer. The drag limits below therefore bound that corner, not the pointer.
  float x = static_cast<float>(pointer.x) - static_cast<float>(p.GetPictureWidth()) / 2;
  float y = static_cast<float>(pointer.y) - static_cast<float>(p.GetPictureHeight()) / 2;
  if (x < kPearlmakingDragLeft) x = kPearlmakingDragLeft;
  if (y < kPearlmakingDragTop) y = kPearlmakingDragTop;
  // Whole pixels are taken off and a fraction stays: with a limit of 500, x 503.5 is 3 over and
  // becomes 500.5.
  if (const int32_t over = static_cast<int32_t>(x) - kPearlmakingDragRight; over > 0) x -= static_cast<float>(over);
  if (const int32_t over = static_cast<int32_t>(y) - kPearlmakingDragBottom; over > 0) y -= static_cast<float>(over);
  return TVec2(x, y);
}

TVec2 C_MG_PearlMakingLogic::GetDropPosition(int32_t piece, const TPoint& pointer) const {
  if (!IsValidPiece(piece)) return GetFollowPosition(piece, pointer);
  const C_ButtonEntity& p = mPieces[static_cast<size_t>(piece)];
  // The test takes the pointer, not the piece, so the drag limits have no say in whether a part
  // snaps.
  if (!IsNearTarget(p.GetEndPosition(), pointer)) return GetFollowPosition(piece, pointer);
  // The end position is the centre of the goal while a position is a corner: an 80 by 60 picture
  // with its end at (300, 200) lands at (260, 170).
  return p.GetEndPosition() - TVec2(static_cast<float>(p.GetPictureWidth()) / 2,
                                    static_cast<float>(p.GetPictureHeight()) / 2);
}

void C_MG_PearlMakingLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  // The part in hand on top of the rest, placed ones among them.
  const int32_t held = GetHeldPiece();
  for (size_t i = 0; i < mPieces.size(); ++i)
    if (static_cast<int32_t>(i) != held) visit(mPieces[i]);
  if (held >= 0) visit(mPieces[static_cast<size_t>(held)]);
  visit(mSkipCover);
}

bool C_MG_PearlMakingLogic::OnMouseDown(TPoint point) {
  if (mState != kMGStatePlay) return false;
  // A release lost to a dialog leaves a part in hand: the next release drops
  // it, and no second part is taken meanwhile.
  if (GetHeldPiece() >= 0) return false;
  const int32_t i = static_cast<int32_t>(GetClickId(point)) - 1;
  if (!IsValidPiece(i)) return false;
  C_ButtonEntity& piece = mPieces[static_cast<size_t>(i)];
  if (piece.IsDisabled()) return false;
  piece.SetPosition(GetFollowPosition(i, point));
  piece.SetSelected(true);
  piece.SetState(C_ButtonEntity::kOver);
  PlaySound(kPearlmakingTakeSound, false);
  return false;
}

// A part in hand follows the pointer whatever the state, so that it never
// jumps when play resumes.
bool C_MG_PearlMakingLogic::OnMouseMove(TPoint point) {
  bool held = false;
  for (size_t i = 0; i < mPieces.size(); ++i) {
    C_ButtonEntity& piece = mPieces[i];
    if (piece.IsDisabled()) continue;
    if (piece.IsSelected() && !held) {
      held = true;
      piece.SetPosition(GetFollowPosition(static_cast<int32_t>(i), point));
      // The pressed face says that letting go here places the part.
      piece.SetState(IsNearTarget(piece.GetEndPosition(), point) ? C_ButtonEntity::kClicked : C_ButtonEntity::kOver);
      continue;
    }
    piece.SetState(C_ButtonEntity::kNormal);
  }
  // With a part in hand no other piece lights up, and outside play there is no hover at all.
  if (held || mState != kMGStatePlay) return false;
  const int32_t i = static_cast<int32_t>(GetClickId(point)) - 1;
  if (IsValidPiece(i) && !mPieces[static_cast<size_t>(i)].IsDisabled() && !mPieces[static_cast<size_t>(i)].IsSelected())
    mPieces[static_cast<size_t>(i)].SetState(C_ButtonEntity::kOver);
  return false;
}

bool C_MG_PearlMakingLogic::OnMouseUp(TPoint point) {
  if (mState != kMGStatePlay) return false;
  const int32_t i = GetHeldPiece();
  if (i < 0) return false;
  C_ButtonEntity& piece = mPieces[static_cast<size_t>(i)];
  const TVec2 drop = GetDropPosition(i, point);
  // GetDropPosition made the same test with the same pointer, so a piece is disabled exactly when
  // it snaps.
  if (IsNearTarget(piece.GetEndPosition(), point)) {
    piece.SetDisabled(true);
    // The glow plays where the part was let go, not where it lands.
    PlayEffectAt(kPearlmakingPlaceEffect, piece.GetPosition() + piece.GetHalfSize());
    PlaySound(kPearlmakingPlaceSound, false);
  }
  piece.SetState(C_ButtonEntity::kNormal);
  piece.SetPosition(drop);
  piece.SetSelected(false);
  // This has to follow the new position and flags, because OnMouseDown picks pieces from the
  // plane.
  PaintLooseParts();
  if (AllPiecesPlaced()) {
    EnterWon();
    PlayWinEffectsBig();
  }
  return false;
}
