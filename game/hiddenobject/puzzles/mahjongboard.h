#pragma once
// C_MahjongBoard: the rules of the mahjong board, apart from its window. Up
// to four layers of 5 x 9 cells; a tile lies in one cell of one layer. A tile
// is free when one of its long sides is open and no tile of the layer above
// overlaps it; two free tiles of one kind make a pair that can be taken. The
// tiles are numbered in the order they were laid out, and a shuffle only
// moves them between the layout's cells, so each keeps its kind.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/mathtypes.h"

class TRandom;
struct MahjongLayoutLayer;

struct MahjongLayer {
  static constexpr int32_t kColumns = 9, kRows = 5, kCells = kColumns * kRows;
  bool empty = true;
  TPoint offset;                 // added to the board origin
  uint8_t kinds[kCells] = {};    // 0 no tile, 1-8 the picture
  int32_t tileIndex[kCells];     // the tile lying in the cell, -1 none
  int32_t removedIndex[kCells];  // the tile last taken from the cell, -1 none
  MahjongLayer();
};

struct MahjongTile {
  int32_t kind = 0;
  int32_t layer = 0;
  int32_t cell = 0;
};

class C_MahjongBoard {
 public:
  static constexpr int32_t kLayers = 4;
  static constexpr int32_t kTileWidth = 38, kTileHeight = 52;
  static constexpr TPoint kOrigin{220, 140};
  // Where the pointer acts: left and top inside, right and bottom not.
  static constexpr TRect kPointerRect{220, 140, 562, 400};
  // Shuffles tried for a deal with a free pair before the board is left as it is.
  static constexpr int32_t kDealAttempts = 200;

  // The layout rows of a scene-puzzle number: 6 and 7 their own, any other
  // the board of 8. False when the table lacks them.
  static bool FindLayout(int32_t number, const MahjongLayoutLayer*& layer0, const MahjongLayoutLayer*& layer1);

  // Lays out every tile of the two layers (the upper ones stay empty), in
  // cell order, layer 0 first.
  void Build(const MahjongLayoutLayer& layer0, const MahjongLayoutLayer& layer1);
  // Tile i swaps places with tile i + (random mod (n - i)), for every i.
  void Shuffle(TRandom& random);
  // Shuffles until a free pair lies open, at most kDealAttempts times; false,
  // with a log line, when none did.
  bool ShuffleToFreePair(TRandom& random);

  // Columns 0 and 8 are open to the side; a tile with tiles on both sides is
  // held. A tile of the layer above that overlaps or touches it covers it.
  bool IsTileFree(int32_t layer, int32_t column, int32_t row) const;
  // True when no tile is left, or two free tiles share a kind.
  bool HasFreePair() const;
  // The cell under the point that a click takes: the layers from the top,
  // the first whose cell (by the truncated division of the point's offset
  // from the layer's corner) holds a free tile. False when none does.
  bool PickCell(const TPoint& point, int32_t& layer, int32_t& cell) const;
  // Takes the tile from its cell; the cell remembers it while it fades.
  void Remove(int32_t tile);

  int32_t GetTileCount() const { return static_cast<int32_t>(mTiles.size()); }
  int32_t GetTilesLeft() const;
  const MahjongTile& GetTile(int32_t tile) const { return mTiles[static_cast<size_t>(tile)]; }
  bool IsOnBoard(int32_t tile) const;
  // The top-left corner of the tile's cell on the screen.
  TPoint GetTilePosition(int32_t tile) const;
  TPoint GetCellPosition(int32_t layer, int32_t cell) const;
  const MahjongLayer& GetLayer(int32_t layer) const { return mLayers[layer]; }

 private:
  bool HoldsTile(int32_t layer, int32_t column, int32_t row) const;
  void SwapTiles(int32_t a, int32_t b);

  MahjongLayer mLayers[kLayers];
  std::vector<MahjongTile> mTiles;
};
