#pragma once
// C_ThreadbeadsBoard: the thread-beads game's board model, without pictures.
// Eight columns of nine cells: row 0 is the spawn row above the board, rows
// 1-8 the board. Each cell holds a bead kind (-1 empty) and the bead's id,
// and the chain being dragged is kept in the cells as links to the cell it
// came from and the cell it went on to. A link into row 0 ends every walk
// along the chain, so the spawn row is never threaded.
#include <array>
#include <cstdint>
#include <vector>

#include "core/base/mathtypes.h"

struct ThreadbeadsCell {
  int32_t kind = -1;    // bead kind, -1 empty
  int32_t beadId = -1;  // -1 none
  uint8_t inChain = 0;
  TPoint previous;  // (0, 0): none
  TPoint next;      // (0, 0): none
};

struct ThreadbeadsChain {
  TPoint start{-1, -1};
  TPoint end{-1, -1};
  int32_t length = 0;
  int32_t kind = -1;  // the joker's kind while the chain holds only jokers
  uint8_t dragging = 0;
};

class C_ThreadbeadsBoard {
 public:
  static constexpr int32_t kColumns = 8;
  static constexpr int32_t kRows = 9;  // with the spawn row
  static constexpr int32_t kPitch = 47;
  static constexpr int32_t kJoker = 5;

  // Where a bead of the cell is drawn, centred.
  static TVec2 BeadPosition(int32_t column, int32_t row);
  // The cell a bead belongs to by its position; truncated, so a falling
  // bead stays in the row it left until it arrives. Not checked for validity.
  static TPoint CellOfPosition(const TVec2& position);
  static bool IsValidCell(int32_t column, int32_t row);
  static bool IsValidCell(const TPoint& cell) { return IsValidCell(cell.x, cell.y); }
  // The cell under a cursor point; false and (0, 0) outside the board. The
  // division truncates toward zero, so a strip left of and above the board
  // still maps to column 0 and row 0.
  static bool CellFromPoint(const TPoint& point, TPoint& cell);

  // -1 for an invalid or empty cell.
  int32_t GetCellKind(const TPoint& cell) const;
  const ThreadbeadsCell& GetCell(int32_t column, int32_t row) const;
  // Writes to invalid cells do nothing.
  void SetCell(int32_t column, int32_t row, int32_t beadId, int32_t kind);
  void ClearCell(int32_t column, int32_t row);
  void ClearCells(bool withSpawnRow);
  void ClearColumn(int32_t column, bool withSpawnRow);
  // The chain links of rows 1-8; the spawn row keeps its own.
  void ClearChainMarks();

  // Whether one of the nine shapes seen from each cell's top-left corner
  // fits; other shapes (an L turned another way) are missed.
  bool HasPossibleMove() const;

  const ThreadbeadsChain& GetChain() const { return mChain; }
  void ResetSelection() { mChain = ThreadbeadsChain(); }
  // A press on a valid cell starts a chain of one there.
  bool StartChain(const TPoint& cell);
  // Whether the cell may be added to the chain's end; a chain of jokers
  // takes the kind of the first other bead.
  bool CanExtendChain(const TPoint& cell);
  // Adds the cell (not yet in the chain) after the end; false when refused.
  bool ExtendChain(const TPoint& cell);
  // The chain's cells from the start, following the links while the cell is
  // on the board below the spawn row.
  std::vector<TPoint> ChainCells() const;

 private:
  ThreadbeadsCell& At(int32_t column, int32_t row);
  const ThreadbeadsCell& At(int32_t column, int32_t row) const;
  int32_t KindAt(int32_t column, int32_t row) const;

  std::array<ThreadbeadsCell, kColumns * kRows> mCells{};
  ThreadbeadsChain mChain;
};
