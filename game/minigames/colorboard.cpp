/*
 * Keeps a board of coloured cells in staggered rows, cut to an outline by a table of row spans.
 * Seed fills the outline, and MarkRegion then measures connected areas through Neighbours, leaving
 * marks that ClearMarks removes.
 */
#include "game/minigames/colorboard.h"

#include "core/base/random.h"

namespace {

// The first and last column of each row's cells.
constexpr int32_t kRowSpans[C_ColorBoard::kRows][2] = {{3, 7}, {2, 9}, {1, 9}, {1, 10}, {0, 10}, {0, 11}, {0, 10},
                                                        {0, 11}, {0, 10}, {1, 10}, {1, 9}, {2, 9}, {3, 7}};

}  // namespace

bool C_ColorBoard::IsLayoutCell(int32_t column, int32_t row) {
  // IsInside must come first, as it keeps the row within the span table.
  return IsInside(column, row) && column >= kRowSpans[row][0] && column <= kRowSpans[row][1];
}

TPoint C_ColorBoard::CellPosition(int32_t column, int32_t row) {
  return TPoint(RowOffset(row) + kCellStepX * column + kLeft, kCellStepY * row + kTop);
}

// Besides the four straight neighbours, each cell has two diagonal ones, shifted to the side that
// its row's stagger gives. Results may lie off the board, so callers must check them.
std::array<TPoint, 6> C_ColorBoard::Neighbours(int32_t column, int32_t row) {
  const int32_t d = DiagonalStep(row);
  return {TPoint(column + 1, row),     TPoint(column - 1, row),     TPoint(column, row + 1),
          TPoint(column, row - 1),     TPoint(column + d, row + 1), TPoint(column + d, row - 1)};
}

void C_ColorBoard::Clear() { mCells = {}; }

void C_ColorBoard::Seed(TRandom& random) {
  Clear();
  for (int32_t row = 0; row < kRows; ++row)
    for (int32_t column = 0; column < kColumns; ++column) {
      // Cells outside the outline keep colour 0 from Clear, which is what CountCells skips.
      if (!IsLayoutCell(column, row)) continue;
      int32_t colour = static_cast<int32_t>(random.NextUInt32() % kColours) + 1;
      // The centre cell starts in the range above kFlooded. It draws a second number, so the first
      // is spent and the random sequence moves on by two.
      if (column == kCentreColumn && row == kCentreRow)
        colour = static_cast<int32_t>(random.NextUInt32() % kColours) + kFlooded + 1;
      mCells[row][column] = {colour, 0};
    }
}

int32_t C_ColorBoard::GetColour(int32_t column, int32_t row) const {
  return IsInside(column, row) ? mCells[row][column].colour : -1;
}

void C_ColorBoard::SetColour(int32_t column, int32_t row, int32_t colour) {
  if (IsInside(column, row)) mCells[row][column].colour = colour;
}

bool C_ColorBoard::IsMarked(int32_t column, int32_t row) const {
  return IsInside(column, row) && mCells[row][column].mark != 0;
}

void C_ColorBoard::ClearMarks() {
  for (auto& row : mCells)
    for (Cell& cell : row) cell.mark = 0;
}

// Counts the cells joined to this one that have colour a or b. Cells already marked count as 0, so
// clear the marks before a fresh measurement.
int32_t C_ColorBoard::MarkRegion(int32_t column, int32_t row, int32_t a, int32_t b) {
  if (!IsInside(column, row)) return 0;
  // 0 is an empty cell and -1 is what GetColour gives off the board; neither may form a region.
  if (a == 0 || a == -1 || b == 0 || b == -1) return 0;
  Cell& cell = mCells[row][column];
  if (cell.colour != a && cell.colour != b) return 0;
  if (cell.mark) return 0;
  // Marked before the recursion, or two neighbours would call each other without end.
  cell.mark = 1;
  // At most 121 cells deep: the recursion stays small.
  int32_t count = 1;
  for (const TPoint& next : Neighbours(column, row)) count += MarkRegion(next.x, next.y, a, b);
  return count;
}

int32_t C_ColorBoard::CountCells() const {
  int32_t count = 0;
  for (const auto& row : mCells)
    for (const Cell& cell : row) count += cell.colour != 0;
  return count;
}
