/*
 * Runs a board of jigsaw pieces kept in one vector that is filled from the stage's rows. Two flags
 * on a piece steer everything: disabled means placed or out of play, selected means in the
 * player's hand. The mouse handlers find a piece through the click plane, where its id is its
 * index plus one, and both buttons end in DropPiece, which places pieces and declares the win. The
 * plane has to be repainted after a drop, or clicks would still hit the piece at its old place.
 */
#include "game/minigames/picturepuzzlelogic.h"

#include "core/platform/platform.h"
#include "core/platform/platformevent.h"
#include "core/render/renderer.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"

TWindow* C_MG_PicturePuzzleLogic::Create() { return new C_MG_PicturePuzzleLogic; }

C_MG_PicturePuzzleLogic::C_MG_PicturePuzzleLogic() : C_MiniGame(kProtocol) {}

// The order matters: the masks are loaded into the pieces just built, and the plane is then
// painted from those pieces.
void C_MG_PicturePuzzleLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  BuildFromElements();
  LoadEntityMasks(mPieces);
  PaintPieceMasks();
  InitProtocolEnd();
}

void C_MG_PicturePuzzleLogic::BuildFromElements() {
  // A second Init starts from an empty list, so the pieces are not doubled.
  mPieces.clear();
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  for (int32_t i = 0; rows && i < count; ++i) {
    const SceneElement& row = rows[i];
    if (row.kind != kElemPiece) continue;
    C_ButtonEntity piece;
    piece.SetPosition(TVec2(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y)));
    // This is the snap point the cursor is measured against, not where the piece ends up; the
    // resting corner is kept apart as the extra point.
    piece.SetEndPosition(TVec2(static_cast<float>(row.endPos.x), static_cast<float>(row.endPos.y)));
    piece.SetSpeedX(0).SetSpeedY(0);
    // The speed pair is the piece's resting corner in the finished picture.
    piece.SetExtraPoint(TPoint(row.speed.x, row.speed.y));
    const std::string picture = GraphicsPicture(row.picture);
    const TString normal(picture.c_str());
    piece.SetPictures(normal, TString(PictureVariant(picture, kOverEnding).c_str()), normal);
    piece.SetState(C_ButtonEntity::kNormal);
    piece.SetName(TString(row.name)).SetId(row.id);
    piece.SetExtraValue(row.id);
    // A row that is not interactive counts as placed from the start and cannot be picked up.
    piece.SetDisabled(row.interactive == 0);
    piece.SetFlipMode(RandomFlipMode());
    mPieces.push_back(piece);
  }
}

// Placed pieces leave the plane, so a click there reaches what lies below.
void C_MG_PicturePuzzleLogic::PaintPieceMasks() {
  ClearClickPlane(false);
  PaintEntities(GetClickPlane(), mPieces, false, true, true);
}

// Without a platform the number is 0, which gives mode 3.
int32_t C_MG_PicturePuzzleLogic::RandomFlipMode() {
  TPlatform* platform = TPlatform::GetInstance();
  return FlipModeFromRandom(platform ? platform->Random() : 0);
}

// Only the last three decimal digits count: 1250 leaves 250, which is no longer below 250 and so
// gives mode 1.
int32_t C_MG_PicturePuzzleLogic::FlipModeFromRandom(uint32_t value) {
  const uint32_t v = value % 1000;
  if (v < 250) return 3;
  if (v < 500) return 1;
  if (v < 750) return 2;
  return 0;
}

// Compares squares to spare the root. The limit itself does not count: 18 across and 24 down give
// 324 + 576 = 900, which is a miss.
bool C_MG_PicturePuzzleLogic::IsNearTarget(const TVec2& snapPoint, TPoint cursor) {
  const float dx = snapPoint.x - static_cast<float>(cursor.x), dy = snapPoint.y - static_cast<float>(cursor.y);
  return dx * dx + dy * dy < kSnapDistance * kSnapDistance;
}

// A board without pieces passes this test but does not win by itself, since the win is declared
// only in DropPiece, which needs a valid index.
bool C_MG_PicturePuzzleLogic::AllPiecesPlaced() const {
  for (const C_ButtonEntity& piece : mPieces)
    if (!piece.IsDisabled()) return false;
  return true;
}

TVec2 C_MG_PicturePuzzleLogic::GetFollowPosition(const C_ButtonEntity& piece, TPoint cursor) const {
  float x = static_cast<float>(cursor.x) - static_cast<float>(piece.GetPictureWidth()) / 2;
  float y = static_cast<float>(cursor.y) - static_cast<float>(piece.GetPictureHeight()) / 2;
  // For a piece 101 pixels wide and the cursor at x = 830, x is 779.5; its whole part is 19 past
  // 760, so it becomes 760.5. The corner can thus lie a fraction beyond the right or bottom limit,
  // but not beyond the left or top one.
  if (x < kDragLeft) x = kDragLeft;
  if (y < kDragTop) y = kDragTop;
  // Lowered by the whole pixels past the edge: the fraction stays.
  if (static_cast<int32_t>(x) > kDragRight) x -= static_cast<float>(static_cast<int32_t>(x) - kDragRight);
  if (static_cast<int32_t>(y) > kDragBottom) y -= static_cast<float>(static_cast<int32_t>(y) - kDragBottom);
  return TVec2(x, y);
}

// DropPiece replaces the snapped result with the resting corner, so there only the follow position
// takes effect.
TVec2 C_MG_PicturePuzzleLogic::GetDropPosition(const C_ButtonEntity& piece, TPoint cursor) const {
  if (piece.GetFlipMode() == 0 && IsNearTarget(piece.GetEndPosition(), cursor)) {
    const TVec2 end = piece.GetEndPosition();
    return TVec2(end.x - static_cast<float>(piece.GetPictureWidth()) / 2,
                 end.y - static_cast<float>(piece.GetPictureHeight()) / 2);
  }
  return GetFollowPosition(piece, cursor);
}

void C_MG_PicturePuzzleLogic::DropPiece(int32_t index, TPoint cursor) {
  if (!IsValidPiece(index)) return;
  C_ButtonEntity& piece = mPieces[static_cast<size_t>(index)];
  TVec2 position = GetDropPosition(piece, cursor);
  // Must be the same test as in GetDropPosition and OnMouseMove, so that the over picture shown
  // while dragging foretells what the drop does.
  if (piece.GetFlipMode() == 0 && IsNearTarget(piece.GetEndPosition(), cursor)) {
    piece.SetDisabled(true);
    piece.SetState(C_ButtonEntity::kClicked);
    const TPoint rest = piece.GetExtraPoint();
    position = TVec2(static_cast<float>(rest.x), static_cast<float>(rest.y));
    // The piece itself has not moved yet, so the effect's centre is worked out from the new
    // corner.
    PlayEffectAt(kPicturePuzzlePlacedEffect, position + piece.GetHalfSize());
    PlaySound(kPicturePuzzlePlacedSound, false);
  } else {
    piece.SetState(C_ButtonEntity::kNormal);
  }
  piece.SetPosition(position);
  piece.SetSelected(false);
  // Checked on each drop, after the piece's disabled flag is settled. A winning drop leaves the
  // plane as it was, because presses are ignored outside play.
  if (AllPiecesPlaced()) {
    EnterWon();
    PlayWinEffectsBig();
  } else {
    PaintPieceMasks();
  }
}

// At most one piece is in hand, because OnMouseDown takes none while this finds one; the first
// match is therefore enough.
int32_t C_MG_PicturePuzzleLogic::GetHeldPiece() const {
  for (int32_t i = 0; i < GetPieceCount(); ++i) {
    const C_ButtonEntity& piece = mPieces[static_cast<size_t>(i)];
    if (!piece.IsDisabled() && piece.IsSelected()) return i;
  }
  return -1;
}

// Changes only the mirroring. A piece that becomes unmirrored near its snap point is not placed
// until the next drop.
void C_MG_PicturePuzzleLogic::SetPieceFlipMode(int32_t index, int32_t mode) {
  if (!IsValidPiece(index)) return;
  mPieces[static_cast<size_t>(index)].SetFlipMode(mode);
  if (!AllPiecesPlaced()) PaintPieceMasks();
}

const char* C_MG_PicturePuzzleLogic::SuccessLabel() const {
  const C_PlayerProgress* progress = GetPlayerProgress();
  return PicturePuzzleSuccessLabel(progress ? progress->GetStageName().CStr() : "");
}

void C_MG_PicturePuzzleLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  // Placed pieces come first so that loose ones lie over them. Loose pieces keep the vector's
  // order, the same order in which PaintPieceMasks hands them to the plane.
  for (C_ButtonEntity& piece : mPieces)
    if (piece.IsDisabled()) visit(piece);
  for (C_ButtonEntity& piece : mPieces)
    if (!piece.IsDisabled() && !piece.IsSelected()) visit(piece);
  // The dragged piece lies on top.
  for (C_ButtonEntity& piece : mPieces)
    if (!piece.IsDisabled() && piece.IsSelected()) {
      visit(piece);
      break;
    }
  visit(mSkipCover);
}

bool C_MG_PicturePuzzleLogic::OnMouseDown(TPoint point) {
  if (mState != kMGStatePlay) return false;
  // A release lost to a dialog leaves a piece in hand: the next release
  // drops it, and no second piece is taken meanwhile.
  if (GetHeldPiece() >= 0) return false;
  // An id of 0 becomes -1 here and is turned away by IsValidPiece.
  const int32_t index = GetClickId(point) - 1;
  if (!IsValidPiece(index)) return false;
  C_ButtonEntity& piece = mPieces[static_cast<size_t>(index)];
  if (piece.IsDisabled()) return false;
  // The piece jumps so that its centre is under the cursor, wherever on the piece it was grabbed.
  piece.SetPosition(GetFollowPosition(piece, point));
  piece.SetSelected(true);
  piece.SetState(C_ButtonEntity::kClicked);
  PlaySound(kPicturePuzzleGrabSound, false);
  return false;
}

bool C_MG_PicturePuzzleLogic::OnMouseMove(TPoint point) {
  // A dragged piece follows in every state; hovering only in play.
  bool held = false;
  // Until the held piece is found, each loose piece is reset to normal, which clears the hover
  // picture left by the previous move.
  for (C_ButtonEntity& piece : mPieces) {
    if (piece.IsDisabled()) continue;
    if (piece.IsSelected()) {
      held = true;
      piece.SetPosition(GetFollowPosition(piece, point));
      // The over picture tells that letting go here places the piece.
      const bool places = piece.GetFlipMode() == 0 && IsNearTarget(piece.GetEndPosition(), point);
      piece.SetState(places ? C_ButtonEntity::kOver : C_ButtonEntity::kClicked);
      break;
    }
    piece.SetState(C_ButtonEntity::kNormal);
  }
  // The plane is not read during a drag: it still shows the held piece where it was picked up.
  if (held || mState != kMGStatePlay) return false;
  const int32_t index = GetClickId(point) - 1;
  if (IsValidPiece(index)) {
    C_ButtonEntity& piece = mPieces[static_cast<size_t>(index)];
    if (!piece.IsDisabled() && !piece.IsSelected()) piece.SetState(C_ButtonEntity::kOver);
  }
  return false;
}

bool C_MG_PicturePuzzleLogic::OnMouseUp(TPoint point) {
  if (mState != kMGStatePlay) return false;
  const int32_t held = GetHeldPiece();
  if (held >= 0) DropPiece(held, point);
  return false;
}

// Unlike a drag, a turn is complete in one event: the piece is moved, turned and dropped without
// ever being selected here.
bool C_MG_PicturePuzzleLogic::OnMouseButton(TPoint point, int code) {
  if (code != kRightButtonUp || mState != kMGStatePlay) return false;
  const int32_t index = GetClickId(point) - 1;
  if (!IsValidPiece(index)) return false;
  C_ButtonEntity& piece = mPieces[static_cast<size_t>(index)];
  if (piece.IsDisabled()) return false;
  piece.SetPosition(GetFollowPosition(piece, point));
  // Turned before the drop, because DropPiece judges the new mirroring: a piece in mode 3 becomes
  // 0 and may be placed, while one in mode 0 becomes 1 and cannot be.
  piece.SetFlipMode(NextFlipMode(piece.GetFlipMode()));
  DropPiece(index, point);
  PlaySound(kPicturePuzzleGrabSound, false);
  return false;
}
