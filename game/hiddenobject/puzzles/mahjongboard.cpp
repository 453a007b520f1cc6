/*
 * Keeps the state of a tile-matching board and answers which tiles can be taken. Build fills the
 * layers and the tile list from two layout rows, the shuffles exchange tiles between the occupied
 * cells, and PickCell and Remove then serve the clicks. The layers and the tile list describe the
 * same placement from two sides: a cell names its tile and a tile names its cell, so a change to
 * one side has to be made on the other. Removal is the exception: the tile keeps its last cell
 * while the cell lets go of it.
 */
#include "game/hiddenobject/puzzles/mahjongboard.h"

#include <algorithm>
#include <iterator>

#include "core/base/log.h"
#include "core/base/random.h"
#include "game/content/records.h"
#include "game/content/tables.h"

MahjongLayer::MahjongLayer() {
  // Tile 0 is a real tile, so "none" has to be -1 and zeroed arrays would not do.
  std::fill(std::begin(tileIndex), std::end(tileIndex), -1);
  std::fill(std::begin(removedIndex), std::end(removedIndex), -1);
}

bool C_MahjongBoard::FindLayout(int32_t number, const MahjongLayoutLayer*& layer0,
                                const MahjongLayoutLayer*& layer1) {
  const int32_t layout = number == 6 || number == 7 ? number : 8;
  layer0 = layer1 = nullptr;
  for (const MahjongLayoutLayer& row : gMahjongLayouts) {
    if (row.layout != layout) continue;
    if (row.layer == 0) layer0 = &row;
    if (row.layer == 1) layer1 = &row;
  }
  return layer0 && layer1;
}

void C_MahjongBoard::Build(const MahjongLayoutLayer& layer0, const MahjongLayoutLayer& layer1) {
  mTiles.clear();
  // All four layers are reset, not just the two filled below, so nothing of an earlier deal, such
  // as its removed tiles, lives on.
  for (MahjongLayer& layer : mLayers) layer = MahjongLayer();
  const MahjongLayoutLayer* rows[] = {&layer0, &layer1};
  for (int32_t l = 0; l < 2; ++l) {
    MahjongLayer& layer = mLayers[l];
    // Taken from the layout and not updated by Remove, so a layer whose tiles are all gone still
    // reads as not empty; the loops over its cells then find only kind 0.
    layer.empty = rows[l]->empty != 0;
    layer.offset = rows[l]->offset;
    for (int32_t cell = 0; cell < MahjongLayer::kCells; ++cell) {
      const uint8_t kind = rows[l]->kinds[cell];
      layer.kinds[cell] = kind;
      if (kind == 0) continue;
      layer.tileIndex[cell] = static_cast<int32_t>(mTiles.size());
      mTiles.push_back(MahjongTile{kind, l, cell});
    }
  }
}

void C_MahjongBoard::SwapTiles(int32_t a, int32_t b) {
  if (a == b) return;
  MahjongTile& ta = mTiles[static_cast<size_t>(a)];
  MahjongTile& tb = mTiles[static_cast<size_t>(b)];
  MahjongLayer& la = mLayers[ta.layer];
  MahjongLayer& lb = mLayers[tb.layer];
  // The cell contents go first because they are found through the tiles' old places; the tiles'
  // own layer and cell change only afterwards.
  std::swap(la.kinds[ta.cell], lb.kinds[tb.cell]);
  std::swap(la.tileIndex[ta.cell], lb.tileIndex[tb.cell]);
  std::swap(ta.layer, tb.layer);
  std::swap(ta.cell, tb.cell);
}

void C_MahjongBoard::Shuffle(TRandom& random) {
  const int32_t n = GetTileCount();
  // The last turn has n - i = 1, so the modulus is never 0, and a board without tiles skips the
  // loop.
  for (int32_t i = 0; i < n; ++i)
    SwapTiles(i, i + static_cast<int32_t>(random.NextUInt32() % static_cast<uint32_t>(n - i)));
}

bool C_MahjongBoard::ShuffleToFreePair(TRandom& random) {
  for (int32_t attempt = 0; attempt < kDealAttempts; ++attempt) {
    Shuffle(random);
    if (HasFreePair()) return true;
  }
  WriteLog("Warning: no mahjong deal with a free pair after %d shuffles; the board stays as dealt", kDealAttempts);
  return false;
}

bool C_MahjongBoard::HoldsTile(int32_t layer, int32_t column, int32_t row) const {
  if (column < 0 || column >= MahjongLayer::kColumns || row < 0 || row >= MahjongLayer::kRows) return false;
  return mLayers[layer].kinds[row * MahjongLayer::kColumns + column] != 0;
}

bool C_MahjongBoard::IsTileFree(int32_t layer, int32_t column, int32_t row) const {
  if (layer < 0 || layer >= kLayers) return false;
  if (column < 0 || column >= MahjongLayer::kColumns || row < 0 || row >= MahjongLayer::kRows) return false;
  if (column >= 1 && column <= 7 && HoldsTile(layer, column - 1, row) && HoldsTile(layer, column + 1, row))
    return false;
  if (layer == kLayers - 1 || mLayers[layer + 1].empty) return true;
  // Screen corners are compared, so the layers' offsets count. With equal offsets a tile in column
  // 0 spans x 220 to 258 and one above in column 1 starts at 258: the shared edge is enough to
  // cover it.
  const TPoint a = GetCellPosition(layer, row * MahjongLayer::kColumns + column);
  const MahjongLayer& above = mLayers[layer + 1];
  for (int32_t cell = 0; cell < MahjongLayer::kCells; ++cell) {
    if (above.kinds[cell] == 0) continue;
    const TPoint b = GetCellPosition(layer + 1, cell);
    // Edges that touch count as an overlap.
    if (a.x <= b.x + kTileWidth && a.y <= b.y + kTileHeight && b.x <= a.x + kTileWidth && b.y <= a.y + kTileHeight)
      return false;
  }
  return true;
}

bool C_MahjongBoard::HasFreePair() const {
  // Indexed by a uint8_t kind, so 256 entries cover every value it can have.
  bool freeKind[256] = {};
  bool anyLeft = false;
  for (int32_t layer = kLayers - 1; layer >= 0; --layer) {
    if (mLayers[layer].empty) continue;
    for (int32_t cell = 0; cell < MahjongLayer::kCells; ++cell) {
      const uint8_t kind = mLayers[layer].kinds[cell];
      if (kind == 0) continue;
      anyLeft = true;
      if (!IsTileFree(layer, cell % MahjongLayer::kColumns, cell / MahjongLayer::kColumns)) continue;
      if (freeKind[kind]) return true;
      freeKind[kind] = true;
    }
  }
  // A cleared board counts as having a pair, so that taking the last two tiles is not mistaken for
  // a deal with no moves.
  return !anyLeft;
}

bool C_MahjongBoard::PickCell(const TPoint& point, int32_t& layer, int32_t& cell) const {
  for (int32_t l = kLayers - 1; l >= 0; --l) {
    const MahjongLayer& candidate = mLayers[l];
    if (candidate.empty) continue;
    // Truncated toward zero: the strip left of (or above) a shifted layer
    // belongs to its first column (row).
    const int32_t column = (point.x - candidate.offset.x - kOrigin.x) / kTileWidth;
    // Without an offset the point (300, 200) gives column 80 / 38 = 2 and row 60 / 52 = 1, which
    // is cell 11.
    const int32_t row = (point.y - candidate.offset.y - kOrigin.y) / kTileHeight;
    // A cell that is outside, vacant or held does not end the search; the next layer down is
    // tried.
    if (!HoldsTile(l, column, row) || !IsTileFree(l, column, row)) continue;
    layer = l;
    cell = row * MahjongLayer::kColumns + column;
    return true;
  }
  return false;
}

void C_MahjongBoard::Remove(int32_t tile) {
  if (!IsOnBoard(tile)) return;
  const MahjongTile& t = mTiles[static_cast<size_t>(tile)];
  MahjongLayer& layer = mLayers[t.layer];
  // The tile's own layer and cell stay as they were, so GetTilePosition still works for it, while
  // IsOnBoard turns false because the cell no longer names it.
  layer.kinds[t.cell] = 0;
  layer.tileIndex[t.cell] = -1;
  layer.removedIndex[t.cell] = tile;
}

int32_t C_MahjongBoard::GetTilesLeft() const {
  int32_t left = 0;
  for (int32_t tile = 0; tile < GetTileCount(); ++tile) left += IsOnBoard(tile);
  return left;
}

bool C_MahjongBoard::IsOnBoard(int32_t tile) const {
  if (tile < 0 || tile >= GetTileCount()) return false;
  const MahjongTile& t = mTiles[static_cast<size_t>(tile)];
  return mLayers[t.layer].tileIndex[t.cell] == tile;
}

TPoint C_MahjongBoard::GetCellPosition(int32_t layer, int32_t cell) const {
  const MahjongLayer& l = mLayers[layer];
  // Cell 11 is column 2, row 1: without an offset its corner is (220 + 76, 140 + 52) = (296, 192).
  return TPoint(kOrigin.x + l.offset.x + kTileWidth * (cell % MahjongLayer::kColumns),
                kOrigin.y + l.offset.y + kTileHeight * (cell / MahjongLayer::kColumns));
}

TPoint C_MahjongBoard::GetTilePosition(int32_t tile) const {
  const MahjongTile& t = mTiles[static_cast<size_t>(tile)];
  return GetCellPosition(t.layer, t.cell);
}
