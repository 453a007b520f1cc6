#include "game/hiddenobject/puzzles/inlaypuzzle.h"

#include <cmath>

#include "core/render/renderer.h"
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"

namespace {

constexpr int32_t kBoardValue = 1;  // the board is entry 0: its recesses paint 1

// One axis of the snap: the nearest grid line, then into [low, high].
float SnapAxis(float v, int32_t size, int32_t low, int32_t high) {
  v = std::floor(v / C_MCG_InlayLogic::kGrid + 0.5f) * C_MCG_InlayLogic::kGrid;
  if (v < static_cast<float>(low)) v = static_cast<float>(low);
  const int32_t end = static_cast<int32_t>(v + static_cast<float>(size));
  if (end > high) v -= static_cast<float>(end - high);
  return v;
}

}  // namespace

C_MCG_InlayLogic::C_MCG_InlayLogic(int32_t tableNumber, int32_t closeDelay, bool helpFirst, const char* name)
    : C_PuzzleFrame(Family::kInlay, closeDelay, helpFirst), mTableNumber(tableNumber), mName(name) {}

void C_MCG_InlayLogic::Init(const TWindowStyle& style) {
  InitFrameStart(style, false);
  BuildPieces();
  RefreshClickPlane(true);
  InitFrameEnd(kInlayHelpTitleLabel, kInlayHelpBodyLabel);
  if (mPieces.empty()) CloseUnplayable(mName);
}

void C_MCG_InlayLogic::BuildPieces() {
  mPieces.clear();
  mPictures.clear();
  int32_t count = 0;
  const SceneElement* table = ScenePuzzleTable(mTableNumber, count);
  if (!table) return;
  for (int32_t i = 0; i < count; ++i) {
    const SceneElement& element = table[i];
    const TString picture(GraphicsPicture(element.picture));
    if (element.kind == kElemPiece) {
      C_MCGButtonEntity& piece = mPieces.emplace_back();
      piece.SetFromElement(element);
      piece.SetPictures(picture, picture + "_over", picture);
      piece.SetState(C_ButtonEntity::kNormal);
      // Top-left at the position, where its mask is laid in the click plane.
      piece.SetCentred(true);
      piece.SetDisabled(element.interactive == 0);
    } else if (element.kind == kElemPicture) {
      C_PictureEntity& entity = mPictures.emplace_back();
      entity.SetFromElement(element);
      entity.SetPicturePath(picture);
    }
  }
}

bool C_MCG_InlayLogic::IsBoardCovered() const { return !IsClickIdPainted(kBoardValue); }

bool C_MCG_InlayLogic::IsValidPiece(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(mPieces.size());
}

void C_MCG_InlayLogic::RefreshClickPlane(bool load) {
  ClearClickPlane(false);
  if (load) LoadPictureMasks(mPictures);
  PaintPictureMasks(mPictures);
  if (load) LoadEntityMasks(mPieces);
  PaintEntities(GetClickPlane(), mPieces, false, false, false);
}

TVec2 C_MCG_InlayLogic::SnapPlace(int32_t index, const TVec2& topLeft) const {
  if (!IsValidPiece(index)) return TVec2();
  const C_MCGButtonEntity& piece = mPieces[static_cast<size_t>(index)];
  return TVec2(SnapAxis(topLeft.x, piece.GetPictureWidth(), kDropLeft, kDropRight),
               SnapAxis(topLeft.y, piece.GetPictureHeight(), kDropTop, kDropBottom));
}

TVec2 C_MCG_InlayLogic::GrabOffset(int32_t index) const {
  if (index == SelectedPiece()) return mGrab;
  if (!IsValidPiece(index)) return TVec2();
  const C_MCGButtonEntity& piece = mPieces[static_cast<size_t>(index)];
  return TVec2(static_cast<float>(piece.GetPictureWidth()) / 2.0f, static_cast<float>(piece.GetPictureHeight()) / 2.0f);
}

TVec2 C_MCG_InlayLogic::SnapPiecePosition(int32_t index, const TPoint& point) const {
  const TVec2 grab = GrabOffset(index);
  return SnapPlace(index, TVec2(static_cast<float>(point.x) - grab.x, static_cast<float>(point.y) - grab.y));
}

int32_t C_MCG_InlayLogic::SelectedPiece() const {
  for (size_t i = 0; i < mPieces.size(); ++i)
    if (mPieces[i].IsSelected()) return static_cast<int32_t>(i);
  return -1;
}

bool C_MCG_InlayLogic::OnMouseDown(TPoint point) {
  if (mState != kStatePlay) return false;
  if (AnswerCoveredSkip(point)) return true;
  // A piece still held (its release came while the help was open) is dropped
  // by the next release; a second one would be held out of sight.
  if (SelectedPiece() >= 0) return false;
  const int32_t index = static_cast<int32_t>(GetClickId(point)) - 1;
  if (!IsValidPiece(index)) return false;
  C_MCGButtonEntity& piece = mPieces[static_cast<size_t>(index)];
  if (piece.IsDisabled()) return false;
  // Held where it was taken: the point of the piece under the pointer stays
  // under it, give or take the grid.
  mGrab = TVec2(static_cast<float>(point.x) - piece.GetPosition().x, static_cast<float>(point.y) - piece.GetPosition().y);
  piece.SetSelected(true);
  piece.SetPosition(SnapPiecePosition(index, point));
  piece.SetState(C_ButtonEntity::kClicked);
  return false;
}

bool C_MCG_InlayLogic::OnMouseMove(TPoint point) {
  // A held piece follows in every state, so one held while the help opens is
  // still under the pointer when play resumes.
  for (size_t i = 0; i < mPieces.size(); ++i) {
    C_MCGButtonEntity& piece = mPieces[i];
    if (piece.IsDisabled()) continue;
    if (piece.IsSelected()) {
      piece.SetPosition(SnapPiecePosition(static_cast<int32_t>(i), point));
      return false;
    }
    piece.SetState(C_ButtonEntity::kNormal);
  }
  if (mState != kStatePlay) return false;
  const int32_t index = static_cast<int32_t>(GetClickId(point)) - 1;
  if (IsValidPiece(index)) {
    C_MCGButtonEntity& piece = mPieces[static_cast<size_t>(index)];
    if (!piece.IsDisabled() && !piece.IsSelected()) piece.SetState(C_ButtonEntity::kOver);
  }
  return false;
}

bool C_MCG_InlayLogic::OnMouseUp(TPoint point) {
  if (mState != kStatePlay) return false;
  const int32_t index = SelectedPiece();
  if (index < 0) return false;
  C_MCGButtonEntity& piece = mPieces[static_cast<size_t>(index)];
  // Tested where it is dropped: the release may come at a point the last move
  // did not report. The plane still holds the piece's own earlier place.
  TVec2 place = SnapPiecePosition(index, point);
  piece.SetPosition(place);
  const char* sound = kFitSound;
  if (!IsMaskOnClickId(piece, kBoardValue)) {
    place = piece.GetStartPosition();
    sound = kRejectSound;
  }
  PlaySound(sound, false);
  piece.SetState(C_ButtonEntity::kNormal);
  piece.SetPosition(place);
  piece.SetSelected(false);
  RefreshClickPlane(false);
  if (IsBoardCovered()) Win();
  return false;
}

void C_MCG_InlayLogic::OnFrameMove() {
  const uint32_t time = ClockTime();
  for (C_PictureEntity& picture : mPictures) picture.Step(time);
  for (C_MCGButtonEntity& piece : mPieces) piece.Step(time);
  StepFrameEnd(time);
}

void C_MCG_InlayLogic::Draw() {
  TDraw2dScope scope;
  const uint32_t time = ClockTime();
  for (C_PictureEntity& picture : mPictures) picture.Draw(time);
  // The board first, so it lies under the pieces; the held piece on top.
  for (C_MCGButtonEntity& piece : mPieces)
    if (!piece.IsSelected()) piece.Draw(time);
  const int32_t held = SelectedPiece();
  if (held >= 0) mPieces[static_cast<size_t>(held)].Draw(time);
  DrawFrameEnd(time);
}

TWindow* C_MCG_InlayHALogic::Create() { return new C_MCG_InlayHALogic; }
C_MCG_InlayHALogic::C_MCG_InlayHALogic() : C_MCG_InlayLogic(4, 230, true, "MCG_InlayHephaistosaWindow") {}

TWindow* C_MCG_InlayPGLogic::Create() { return new C_MCG_InlayPGLogic; }
C_MCG_InlayPGLogic::C_MCG_InlayPGLogic() : C_MCG_InlayLogic(5, 250, false, "MCG_InlayPalacegardenWindow") {}

TWindow* C_MCG_InlayPHLogic::Create() { return new C_MCG_InlayPHLogic; }
C_MCG_InlayPHLogic::C_MCG_InlayPHLogic() : C_MCG_InlayLogic(6, 230, false, "MCG_InlayPalacehallWindow") {}
