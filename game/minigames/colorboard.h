#pragma once
// C_ColorBoard: the pond of the colour flood game, without windows. Thirteen
// rows of twelve places, of which 121 hold a hexagonal cell; even rows are
// shifted half a cell (17 pixels) to the right, so every cell touches six
// others. A cell's colour is 1-6 while plain and 7-12 once flooded (the same
// colour + 6); 0 marks a place without a cell. The flooded region grows from
// the centre cell: marking walks from it through the region's colour and
// the picked one.
#include <array>
#include <cstdint>

#include "core/base/mathtypes.h"

class TRandom;

class C_ColorBoard {
 public:
  static constexpr int32_t kColumns = 12;
  static constexpr int32_t kRows = 13;
  static constexpr int32_t kCellCount = 121;
  static constexpr int32_t kCentreColumn = 5;
  static constexpr int32_t kCentreRow = 6;
  static constexpr int32_t kColours = 6;
  static constexpr int32_t kFlooded = 6;  // added to a colour once it is flooded
  static constexpr int32_t kShiftedRowOffset = 17;
  static constexpr int32_t kCellStepX = 34;
  static constexpr int32_t kCellStepY = 29;
  static constexpr int32_t kLeft = 71;
  static constexpr int32_t kTop = 113;

  struct Cell {
    int32_t colour = 0;
    uint8_t mark = 0;
  };

  // Whether the pond's shape has a cell at the place.
  static bool IsLayoutCell(int32_t column, int32_t row);
  static bool IsInside(int32_t column, int32_t row) {
    return column >= 0 && column < kColumns && row >= 0 && row < kRows;
  }
  // 17 on even rows, 0 on odd ones.
  static int32_t RowOffset(int32_t row) { return row % 2 == 0 ? kShiftedRowOffset : 0; }
  // The top-left corner of the cell's picture.
  static TPoint CellPosition(int32_t column, int32_t row);
  static int32_t CellId(int32_t column, int32_t row) { return column + kColumns * row; }
  // The column step of the two diagonal neighbours above and below: +1 on
  // shifted rows, -1 on the others.
  static int32_t DiagonalStep(int32_t row) { return RowOffset(row) != 0 ? 1 : -1; }
  // The six places around a cell, in the order the marking visits them
  // (some may lie outside the grid or hold no cell).
  static std::array<TPoint, 6> Neighbours(int32_t column, int32_t row);

  // Every place empty, no marks.
  void Clear();
  // A new pond: every cell a random plain colour, in row order; the centre
  // draws a second number for its flooded colour.
  void Seed(TRandom& random);
  // The colour, -1 outside the grid.
  int32_t GetColour(int32_t column, int32_t row) const;
  // Nothing outside the grid.
  void SetColour(int32_t column, int32_t row, int32_t colour);
  bool IsMarked(int32_t column, int32_t row) const;
  void ClearMarks();
  // Marks the cells connected to (column, row) through cells of colour a or
  // b and answers how many it marked now; 0 for a place outside the grid,
  // a or b of 0 or -1, another colour, or a cell already marked.
  int32_t MarkRegion(int32_t column, int32_t row, int32_t a, int32_t b);
  // The colour of the centre cell: the flooded region's.
  int32_t GetRegionColour() const { return GetColour(kCentreColumn, kCentreRow); }
  // Cells with a colour.
  int32_t CountCells() const;

 private:
  std::array<std::array<Cell, kColumns>, kRows> mCells{};
};
