/*
 * Stores the bead grid and the chain dragged across it. A chain begins with StartChain and grows
 * by CanExtendChain, which checks neighbourhood and kind, followed by ExtendChain, which checks
 * only that the cell is valid and not yet threaded. The chain's ends live in mChain and its links
 * in the cells: ResetSelection clears the former, ClearChainMarks the latter, so dropping a chain
 * fully takes both.
 */
#include "game/minigames/threadbeadsboard.h"

#include <cstdlib>

namespace {

// True for cells that share an edge; diagonal neighbours and the cell itself do not count.
bool Adjacent(const TPoint& a, const TPoint& b) {
  return (a.x == b.x && std::abs(a.y - b.y) == 1) || (a.y == b.y && std::abs(a.x - b.x) == 1);
}

}  // namespace

TVec2 C_ThreadbeadsBoard::BeadPosition(int32_t column, int32_t row) {
  return TVec2(static_cast<float>(63 + kPitch * column), static_cast<float>(111 + kPitch * row));
}

TPoint C_ThreadbeadsBoard::CellOfPosition(const TVec2& position) {
  // Position (157, 252), the centre for column 2 and row 3, gives 130 / 47 = 2 and 141 / 47 = 3.
  // One pixel higher, 140 / 47 truncates to row 2.
  return TPoint(static_cast<int32_t>((position.x - 45.0f + 18.0f) / kPitch),
                static_cast<int32_t>((position.y - 111.0f) / kPitch));
}

bool C_ThreadbeadsBoard::IsValidCell(int32_t column, int32_t row) {
  return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

bool C_ThreadbeadsBoard::CellFromPoint(const TPoint& point, TPoint& cell) {
  const TPoint at((point.x - 37) / kPitch, (point.y - 94) / kPitch);
  if (!IsValidCell(at)) {
    // (0, 0) is also a valid cell, so only the return value tells a miss.
    cell = TPoint();
    return false;
  }
  cell = at;
  return true;
}

ThreadbeadsCell& C_ThreadbeadsBoard::At(int32_t column, int32_t row) {
  // Cells lie column by column: column 2, row 3 is index 2 * 9 + 3 = 21. Nothing is checked here,
  // so callers validate first.
  return mCells[static_cast<size_t>(column * kRows + row)];
}

const ThreadbeadsCell& C_ThreadbeadsBoard::At(int32_t column, int32_t row) const {
  return mCells[static_cast<size_t>(column * kRows + row)];
}

// Answering -1 off the board lets HasPossibleMove look past the edges without tests of its own.
int32_t C_ThreadbeadsBoard::KindAt(int32_t column, int32_t row) const {
  return IsValidCell(column, row) ? At(column, row).kind : -1;
}

int32_t C_ThreadbeadsBoard::GetCellKind(const TPoint& cell) const { return KindAt(cell.x, cell.y); }

const ThreadbeadsCell& C_ThreadbeadsBoard::GetCell(int32_t column, int32_t row) const {
  static const ThreadbeadsCell kNone{};
  return IsValidCell(column, row) ? At(column, row) : kNone;
}

void C_ThreadbeadsBoard::SetCell(int32_t column, int32_t row, int32_t beadId, int32_t kind) {
  if (!IsValidCell(column, row)) return;
  ThreadbeadsCell& cell = At(column, row);
  cell.beadId = beadId;
  cell.kind = kind;
  // Only this cell's links go; neighbours and mChain may still point to it.
  cell.inChain = 0;
  cell.previous = TPoint();
  cell.next = TPoint();
}

void C_ThreadbeadsBoard::ClearCell(int32_t column, int32_t row) {
  if (IsValidCell(column, row)) At(column, row) = ThreadbeadsCell();
}

void C_ThreadbeadsBoard::ClearCells(bool withSpawnRow) {
  for (int32_t c = 0; c < kColumns; ++c) ClearColumn(c, withSpawnRow);
}

void C_ThreadbeadsBoard::ClearColumn(int32_t column, bool withSpawnRow) {
  if (column < 0 || column >= kColumns) return;
  for (int32_t r = withSpawnRow ? 0 : 1; r < kRows; ++r) ClearCell(column, r);
}

void C_ThreadbeadsBoard::ClearChainMarks() {
  for (int32_t c = 0; c < kColumns; ++c)
    for (int32_t r = 1; r < kRows; ++r) {
      ThreadbeadsCell& cell = At(c, r);
      cell.inChain = 0;
      cell.previous = TPoint();
      cell.next = TPoint();
    }
}

bool C_ThreadbeadsBoard::HasPossibleMove() const {
  for (int32_t y = 1; y < kRows; ++y)
    for (int32_t x = 0; x < kColumns; ++x) {
      const int32_t c = KindAt(x, y);
      const int32_t r1 = KindAt(x + 1, y), r2 = KindAt(x + 2, y);
      const int32_t d1 = KindAt(x, y + 1), d2 = KindAt(x, y + 2);
      const int32_t rd = KindAt(x + 1, y + 1);
      auto fits = [c](int32_t a) { return a == c || a == kJoker; };
      if (fits(r1) && fits(r2)) return true;
      if (fits(d1) && fits(d2)) return true;
      if (fits(r1) && fits(d1)) return true;
      if (fits(r1) && fits(rd)) return true;
      // For a joker corner the tests above pass only on more jokers. Here one further joker is
      // enough, or two equal beads: a joker with 2 and 2 to its right matches through r1 == r2.
      if (c != kJoker) continue;
      if (r1 == kJoker || r2 == kJoker) return true;
      if (d1 == kJoker || d2 == kJoker) return true;
      if (rd == kJoker) return true;
      if (r1 != -1 && (r1 == r2 || r1 == rd)) return true;
      if (d1 != -1 && (d1 == d2 || d1 == rd)) return true;
    }
  return false;
}

bool C_ThreadbeadsBoard::StartChain(const TPoint& cell) {
  if (!IsValidCell(cell)) return false;
  mChain.start = cell;
  mChain.end = cell;
  mChain.length = 1;
  mChain.dragging = 1;
  mChain.kind = GetCellKind(cell);
  return true;
}

// Passing can change the chain: a joker chain (kind 5) offered a 2 becomes kind 2 at once, and
// from then on takes only 2 and 5.
bool C_ThreadbeadsBoard::CanExtendChain(const TPoint& cell) {
  const int32_t kind = GetCellKind(cell);
  if (kind == -1) return false;
  if (cell == mChain.end) return false;
  if (!Adjacent(cell, mChain.end)) return false;
  if (mChain.kind == kJoker) {
    mChain.kind = kind;
    return true;
  }
  return kind == mChain.kind || kind == kJoker;
}

bool C_ThreadbeadsBoard::ExtendChain(const TPoint& cell) {
  if (!IsValidCell(cell) || !IsValidCell(mChain.end) || At(cell.x, cell.y).inChain) return false;
  ThreadbeadsCell& end = At(mChain.end.x, mChain.end.y);
  end.next = cell;
  ThreadbeadsCell& added = At(cell.x, cell.y);
  added.previous = mChain.end;
  added.inChain = 1;
  // StartChain leaves the start cell unmarked, so it is marked when the second bead joins.
  if (mChain.end == mChain.start) end.inChain = 1;
  mChain.end = cell;
  ++mChain.length;
  return true;
}

// An unset link is (0, 0), which lies in row 0 and so ends the walk; with no chain the start is
// invalid and the list is empty.
std::vector<TPoint> C_ThreadbeadsBoard::ChainCells() const {
  std::vector<TPoint> cells;
  TPoint at = mChain.start;
  // Each step follows a link to a new cell, so the walk cannot pass the
  // board's size; the bound keeps a damaged chain from looping.
  while (IsValidCell(at) && at.y != 0 && cells.size() < mCells.size()) {
    cells.push_back(at);
    at = At(at.x, at.y).next;
  }
  return cells;
}
