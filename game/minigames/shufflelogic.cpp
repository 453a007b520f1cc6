/*
 * Plays the tile-swapping game on an array indexed by cell, not by tile: whatever lies in cell k
 * is entry k, and its position must agree. BuildFromElements deals the tiles, OnMouseUp chooses
 * the first and passes the second to SwapWithSelected, which moves both, locks those that are home
 * and checks for the win. A locked tile is a disabled one, and the handlers pass over it from then
 * on.
 */
#include "game/minigames/shufflelogic.h"

#include <utility>

#include "core/base/random.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/windows/windowmanager.h"
#include "game/content/records.h"

namespace {

TRandom& DealRandom() {
  if (TPlatform* platform = TPlatform::GetInstance()) return platform->GetRandom();
  // Static, so that repeated deals continue one sequence instead of starting it again.
  static TRandom fallback;
  return fallback;
}

void Repaint() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

bool IsCell(int32_t cell) { return cell >= 0 && cell < C_MG_ShuffleLogic::kTileCount; }

// Starts from a fresh entity, so nothing from an earlier round remains, and stays hidden until one
// of the Show methods places it.
void BuildMarker(C_PictureEntity& marker, const char* picture) {
  marker = C_PictureEntity();
  marker.SetSpeedX(0).SetSpeedY(0);
  marker.SetPicturePath(TString(picture));
  marker.SetName(TString("")).SetHidden(true).SetId(-1).SetCode(-1).SetInteractive(false);
  marker.SetValue(-1);
}

}  // namespace

TWindow* C_MG_ShuffleLogic::Create() { return new C_MG_ShuffleLogic; }

C_MG_ShuffleLogic::C_MG_ShuffleLogic() : C_MiniGame(kProtocol) {}

void C_MG_ShuffleLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  BuildFromElements();
  InitProtocolEnd();
  // A choice left from an earlier round would point into the old deal.
  mSelectedCell = -1;
}

void C_MG_ShuffleLogic::BuildFromElements() {
  const C_ShuffleBoard::Deal start = C_ShuffleBoard::DealStart(DealRandom());
  // A cell no row fills stays empty: hidden and never chosen.
  for (int32_t cell = 0; cell < kTileCount; ++cell) {
    mTiles[static_cast<size_t>(cell)] = C_PictureEntity();
    mTiles[static_cast<size_t>(cell)].SetPosition(GetCellPosition(cell)).SetHidden(true).SetDisabled(true);
    mOverlayShown[static_cast<size_t>(cell)] = false;
  }
  const std::shared_ptr<TTexture> wrong = TTexture::Get(TString(kShuffleWrongPicture));
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  int32_t tile = 0;
  for (int32_t i = 0; rows && i < count && tile < kTileCount; ++i) {
    const SceneElement& e = rows[i];
    if (e.kind != kElemItem) continue;
    // The n-th item row is taken as tile n, and DealStart keeps it out of cell n. IsTileHome,
    // however, goes by the row's endPos, so no tile starts at home only as long as the rows are
    // listed in the order of their home cells. Rows of other kinds use up no number, and item rows
    // after the 24th are left out.
    const int32_t cell = start[static_cast<size_t>(tile++)];
    C_PictureEntity& entity = mTiles[static_cast<size_t>(cell)];
    entity.SetPosition(GetCellPosition(cell));
    entity.SetEndPosition(TVec2(static_cast<float>(e.endPos.x), static_cast<float>(e.endPos.y)));
    // The rows hold speeds in hundredths: 250 becomes 2.5.
    entity.SetSpeedX(static_cast<float>(e.speed.x) / 100).SetSpeedY(static_cast<float>(e.speed.y) / 100);
    entity.SetPicturePath(TString(GraphicsPicture(e.picture).c_str()));
    entity.SetName(TString(e.name)).SetHidden(e.visibleAtStart == 0).SetId(e.id);
    entity.SetValue(-1);
    entity.SetCode(e.code).SetInteractive(e.interactive != 0).SetDisabled(false);
    entity.SetSecondPicture(wrong);
    SetOverlay(cell, true);
  }
  BuildMarker(mSelectionMarker, kShuffleClickPicture);
  BuildMarker(mHoverMarker, kShuffleOverPicture);
}

// The flag is kept twice, in the entity and in the array that IsOverlayShown reads, so overlay
// changes should go through here.
void C_MG_ShuffleLogic::SetOverlay(int32_t cell, bool shown) {
  mTiles[static_cast<size_t>(cell)].SetSecondPictureShown(shown);
  mOverlayShown[static_cast<size_t>(cell)] = shown;
}

// Cells that got no row are disabled from the start and count as locked, so a short table can
// still be won.
bool C_MG_ShuffleLogic::AllTilesLocked() const {
  for (const C_PictureEntity& tile : mTiles)
    if (!tile.IsDisabled()) return false;
  return true;
}

bool C_MG_ShuffleLogic::IsTileHome(int32_t cell) const {
  if (!IsCell(cell)) return false;
  const C_PictureEntity& tile = mTiles[static_cast<size_t>(cell)];
  return C_ShuffleBoard::IsHome(tile.GetPosition(), tile.GetEndPosition());
}

void C_MG_ShuffleLogic::ShowHoverMarker(bool show, int32_t cell) {
  if (!show || !IsCell(cell)) {
    mHoverMarker.SetHidden(true);
    return;
  }
  mHoverMarker.SetPosition(GetCellPosition(cell)).SetHidden(false);
}

void C_MG_ShuffleLogic::ShowSelectionMarker(bool show) {
  if (!show || !IsCell(mSelectedCell)) {
    mSelectionMarker.SetHidden(true);
    return;
  }
  mSelectionMarker.SetPosition(GetCellPosition(mSelectedCell)).SetHidden(false);
}

// Judges the tile by its position, so a swap must have set that before this is called.
bool C_MG_ShuffleLogic::LockIfHome(int32_t cell) {
  if (!IsTileHome(cell)) return false;
  C_PictureEntity& tile = mTiles[static_cast<size_t>(cell)];
  SetOverlay(cell, false);
  tile.SetDisabled(true);
  PlayEffectAt(TString(kShuffleLockEffect), tile.GetPosition() + tile.GetHalfSize());
  return true;
}

void C_MG_ShuffleLogic::SwapWithSelected(int32_t cell) {
  const int32_t selected = mSelectedCell;
  if (!IsCell(cell) || !IsCell(selected)) return;
  // Swapping a tile with itself moves nothing and only drops the choice.
  if (cell != selected) {
    C_PictureEntity& a = mTiles[static_cast<size_t>(selected)];
    C_PictureEntity& b = mTiles[static_cast<size_t>(cell)];
    // The positions are exchanged first, then the whole entities, so each entry again matches its
    // cell. With cells 2 and 8, the tile from 2 first gets (300, 200) and then moves into entry 8,
    // while entry 2 receives the other tile with (300, 99).
    const TVec2 at = a.GetPosition();
    a.SetPosition(b.GetPosition());
    b.SetPosition(at);
    std::swap(a, b);
    // The entities took their own overlay flags along; the array beside them has to follow.
    std::swap(mOverlayShown[static_cast<size_t>(selected)], mOverlayShown[static_cast<size_t>(cell)]);
  }
  bool locked = LockIfHome(selected);
  // LockIfHome stands before the ||, since the other way round a first tile that locked would keep
  // the second from being tried.
  if (cell != selected) locked = LockIfHome(cell) || locked;
  PlaySound(TString(locked ? kShuffleLockSound : kShuffleSelectSound), false);
  ShowHoverMarker(false, -1);
  ShowSelectionMarker(false);
  mSelectedCell = -1;
  Repaint();
  // Comes last, so the choice and both markers are already cleared when the game is won.
  if (AllTilesLocked()) {
    EnterWon();
    PlayWinEffectsBig();
  }
}

// The markers follow the tiles so that they lie over them.
void C_MG_ShuffleLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  visit(mSkipCover);
  for (C_PictureEntity& tile : mTiles) visit(tile);
  visit(mSelectionMarker);
  visit(mHoverMarker);
}

// A press does nothing; choosing and swapping happen on release.
bool C_MG_ShuffleLogic::OnMouseDown(TPoint) { return false; }

bool C_MG_ShuffleLogic::OnMouseMove(TPoint point) {
  if (mState != kMGStatePlay) return false;
  ShowHoverMarker(false, -1);
  // Puts the overlay back on each loose tile, including the one just left by the pointer and those
  // just swapped. The chosen tile is passed over, so it stays uncovered if it was uncovered when
  // clicked.
  for (int32_t cell = 0; cell < kTileCount; ++cell)
    if (!mTiles[static_cast<size_t>(cell)].IsDisabled() && cell != mSelectedCell) SetOverlay(cell, true);
  const int32_t cell = CellFromPoint(point);
  if (IsCell(cell) && cell != mSelectedCell && !mTiles[static_cast<size_t>(cell)].IsDisabled()) {
    SetOverlay(cell, false);
    ShowHoverMarker(true, cell);
    Repaint();
  }
  return false;
}

bool C_MG_ShuffleLogic::OnMouseUp(TPoint point) {
  if (mState != kMGStatePlay) return false;
  const int32_t cell = CellFromPoint(point);
  // Locked tiles and empty cells are both disabled, so neither can be chosen or swapped with.
  if (!IsCell(cell) || mTiles[static_cast<size_t>(cell)].IsDisabled()) return false;
  if (mSelectedCell == -1) {
    mSelectedCell = cell;
    ShowSelectionMarker(true);
    PlaySound(TString(kShuffleSelectSound), false);
  } else {
    SwapWithSelected(cell);
  }
  return false;
}
