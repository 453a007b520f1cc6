#pragma once
// C_ShuffleBoard: the shuffle game's grid and deal, without windows. Six
// columns and four rows of cells, numbered row by row (cell k is column
// k mod 6, row k div 6). Tiles are drawn 101 pixels apart while clicks are
// read on a 100-pixel grid from the same corner, so a column's hit area
// begins as many pixels left of its tile as the column's number.
#include <array>
#include <cstdint>

#include "core/base/mathtypes.h"

class TRandom;

class C_ShuffleBoard {
 public:
  static constexpr int32_t kColumns = 6;
  static constexpr int32_t kRows = 4;
  static constexpr int32_t kCellCount = kColumns * kRows;
  static constexpr int32_t kLeft = 98;
  static constexpr int32_t kTop = 99;
  static constexpr int32_t kTilePitch = 101;
  static constexpr int32_t kHitPitch = 100;
  // The last pixels that still hit a cell.
  static constexpr int32_t kHitRight = 697;
  static constexpr int32_t kHitBottom = 498;

  using Deal = std::array<int32_t, kCellCount>;

  // The cell under a point, -1 outside the hit grid.
  static int32_t CellFromPoint(TPoint point);
  // The top-left corner of the tile that lies in the cell.
  static TVec2 CellPosition(int32_t cell);
  // Whether a tile at the position lies in its home cell (column, row),
  // read on the hit grid.
  static bool IsHome(const TVec2& position, const TVec2& homeCell);

  // The start cell of tiles 0-23: every cell once and no tile in its own
  // cell (tile t's home is cell t). Each tile draws among the cells still
  // free but its own; when only the last tile's own cell is left, it trades
  // with a tile drawn before it, so the deal always ends.
  static Deal DealStart(TRandom& random);
};
