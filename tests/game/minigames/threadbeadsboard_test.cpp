// The thread-beads board without a screen: the cursor and position mappings,
// the nine shapes the move test looks for (and the one it misses), and the
// rules a dragged chain grows by.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/minigames/threadbeadsboard.h"

namespace {

using Board = C_ThreadbeadsBoard;
constexpr int32_t J = Board::kJoker;

struct Placed {
  int32_t column, row, kind;
};

// A full board where no cell's kind matches the cells to its right, two to
// its right, below, two below or below-right, so the move test finds nothing
// unless the placed cells make a shape.
Board Filled(std::initializer_list<Placed> placed) {
  Board board;
  for (int32_t c = 0; c < Board::kColumns; ++c)
    for (int32_t r = 1; r < Board::kRows; ++r) board.SetCell(c, r, c * Board::kRows + r, (c + 3 * r) % 5 == 0 ? 7 : (c + 3 * r) % 5);
  for (const Placed& p : placed) board.SetCell(p.column, p.row, 100 + p.column * Board::kRows + p.row, p.kind);
  return board;
}

TEST(ThreadbeadsBoard, CursorPointsMapToCellsTruncatingTowardZero) {
  struct Case {
    TPoint point;
    bool valid;
    TPoint cell;
  } cases[] = {
      {{63, 158}, true, {0, 1}},    // a bead's centre
      {{0, 48}, true, {0, 0}},      // left of and above the board, still column 0 and row 0
      {{36, 93}, true, {0, 0}},
      {{-9, 100}, true, {0, 0}},    // -46 / 47 is 0
      {{-10, 100}, false, {0, 0}},  // -47 / 47 is -1
      {{10, 46}, false, {0, 0}},
      {{412, 516}, true, {7, 8}},
      {{413, 300}, false, {0, 0}},  // column 8
      {{200, 517}, false, {0, 0}},  // row 9
  };
  for (const Case& c : cases) {
    TPoint cell(99, 99);
    EXPECT_EQ(Board::CellFromPoint(c.point, cell), c.valid) << c.point.x << "," << c.point.y;
    EXPECT_EQ(cell, c.cell) << c.point.x << "," << c.point.y;
  }
  // A bead keeps the row it falls from until it arrives in the next.
  EXPECT_EQ(Board::CellOfPosition(Board::BeadPosition(3, 2)), TPoint(3, 2));
  EXPECT_EQ(Board::CellOfPosition(Board::BeadPosition(3, 2) + TVec2(0, 46)), TPoint(3, 2));
  EXPECT_EQ(Board::CellOfPosition(Board::BeadPosition(3, 3)), TPoint(3, 3));
  EXPECT_EQ(Board::BeadPosition(7, 8), TVec2(392, 487));
}

TEST(ThreadbeadsBoard, InvalidCellsReadEmptyAndIgnoreWrites) {
  Board board = Filled({});
  EXPECT_EQ(board.GetCellKind(TPoint(-1, 3)), -1);
  EXPECT_EQ(board.GetCellKind(TPoint(8, 3)), -1);
  EXPECT_EQ(board.GetCellKind(TPoint(2, 9)), -1);
  board.SetCell(8, 1, 5, 2);
  board.ClearCell(-1, 0);
  board.ClearColumn(8, true);
  EXPECT_EQ(board.GetCell(8, 1).kind, -1);
  // Clearing without the spawn row keeps it.
  board.SetCell(4, 0, 77, 3);
  board.ClearCells(false);
  EXPECT_EQ(board.GetCell(4, 0).beadId, 77);
  EXPECT_EQ(board.GetCell(4, 1).kind, -1);
  board.ClearCells(true);
  EXPECT_EQ(board.GetCell(4, 0).kind, -1);
}

TEST(ThreadbeadsBoard, TheMoveTestFindsItsNineShapesFromEachCellsTopLeftCorner) {
  constexpr int32_t K = 6;  // a kind the filling never uses
  struct Case {
    const char* shape;
    std::vector<Placed> placed;
    bool move;
  } cases[] = {
      {"nothing placed", {}, false},
      {"a lone joker", {{3, 4, J}}, false},
      {"1: three in a row", {{2, 3, K}, {3, 3, K}, {4, 3, K}}, true},
      {"1: a joker in the row", {{2, 3, K}, {3, 3, J}, {4, 3, K}}, true},
      {"2: three in a column", {{2, 3, K}, {2, 4, K}, {2, 5, K}}, true},
      {"3: right and below", {{2, 3, K}, {3, 3, K}, {2, 4, K}}, true},
      {"4: right, then down", {{2, 3, K}, {3, 3, K}, {3, 4, K}}, true},
      {"5: two jokers, one apart in a row", {{0, 1, J}, {2, 1, J}}, true},
      {"6: two jokers, one apart in a column", {{0, 1, J}, {0, 3, J}}, true},
      {"7: two jokers on a diagonal", {{0, 1, J}, {1, 2, J}}, true},
      {"8: a joker before two alike in a row", {{0, 1, J}, {1, 1, K}, {2, 1, K}}, true},
      {"8: a joker before two alike turning down", {{0, 1, J}, {1, 1, K}, {1, 2, K}}, true},
      {"9: a joker over two alike in a column", {{0, 1, J}, {0, 2, K}, {0, 3, K}}, true},
      {"9: a joker over two alike turning right", {{0, 1, J}, {0, 2, K}, {1, 2, K}}, true},
      // Kept as the game has it: an L whose corner is not the top-left cell
      // is a real move the test does not see.
      {"an L turned up-left is missed", {{1, 1, K}, {1, 2, K}, {0, 2, K}}, false},
      {"a joker in the corner does not pair with the outside", {{7, 8, J}}, false},
      {"two alike beside the corner joker", {{7, 7, J}, {7, 8, K}, {6, 8, K}}, false},
  };
  for (const Case& c : cases) {
    Board board;
    board = Filled({});
    for (const Placed& p : c.placed) board.SetCell(p.column, p.row, 500, p.kind);
    EXPECT_EQ(board.HasPossibleMove(), c.move) << c.shape;
  }
  // The missed L can be threaded all the same.
  Board board = Filled({{1, 1, K}, {1, 2, K}, {0, 2, K}});
  ASSERT_TRUE(board.StartChain(TPoint(1, 1)));
  for (TPoint next : {TPoint(1, 2), TPoint(0, 2)}) {
    ASSERT_TRUE(board.CanExtendChain(next));
    ASSERT_TRUE(board.ExtendChain(next));
  }
  EXPECT_EQ(board.GetChain().length, 3);
}

TEST(ThreadbeadsBoard, AChainGrowsOnlyByNeighboursOfItsKindAndNeverShrinks) {
  Board board = Filled({{2, 3, J}, {3, 3, 6}, {3, 4, J}, {4, 4, 6}, {4, 5, 6}, {5, 5, 7}, {5, 4, 6}});
  ASSERT_TRUE(board.StartChain(TPoint(2, 3)));
  EXPECT_EQ(board.GetChain().kind, J);
  EXPECT_EQ(board.GetChain().length, 1);
  EXPECT_EQ(board.GetCell(2, 3).inChain, 0) << "the start is marked with the first link";
  EXPECT_FALSE(board.CanExtendChain(TPoint(2, 3))) << "the end itself";
  EXPECT_FALSE(board.CanExtendChain(TPoint(3, 4))) << "diagonal";
  // A chain of jokers takes the kind of the first other bead.
  ASSERT_TRUE(board.CanExtendChain(TPoint(3, 3)));
  EXPECT_EQ(board.GetChain().kind, 6);
  ASSERT_TRUE(board.ExtendChain(TPoint(3, 3)));
  EXPECT_EQ(board.GetCell(2, 3).inChain, 1);
  EXPECT_EQ(board.GetCell(2, 3).next, TPoint(3, 3));
  EXPECT_EQ(board.GetCell(3, 3).previous, TPoint(2, 3));
  // Back over the chain adds nothing.
  EXPECT_TRUE(board.CanExtendChain(TPoint(2, 3)));
  EXPECT_FALSE(board.ExtendChain(TPoint(2, 3)));
  EXPECT_EQ(board.GetChain().length, 2);
  // Jokers fit the chain's kind; another kind does not.
  ASSERT_TRUE(board.CanExtendChain(TPoint(3, 4)));
  ASSERT_TRUE(board.ExtendChain(TPoint(3, 4)));
  ASSERT_TRUE(board.CanExtendChain(TPoint(4, 4)));
  ASSERT_TRUE(board.ExtendChain(TPoint(4, 4)));
  ASSERT_TRUE(board.CanExtendChain(TPoint(4, 5)));
  ASSERT_TRUE(board.ExtendChain(TPoint(4, 5)));
  EXPECT_FALSE(board.CanExtendChain(TPoint(5, 5))) << "kind 7 after kind 6";
  EXPECT_EQ(board.GetChain().kind, 6);
  EXPECT_EQ(board.ChainCells(),
            (std::vector<TPoint>{TPoint(2, 3), TPoint(3, 3), TPoint(3, 4), TPoint(4, 4), TPoint(4, 5)}));
  EXPECT_EQ(board.GetChain().end, TPoint(4, 5));
  EXPECT_EQ(board.GetChain().length, 5);

  board.ClearChainMarks();
  EXPECT_EQ(board.GetCell(3, 3).inChain, 0);
  EXPECT_EQ(board.GetCell(3, 3).next, TPoint());
  board.ResetSelection();
  EXPECT_EQ(board.GetChain().start, TPoint(-1, -1));
  EXPECT_EQ(board.GetChain().kind, -1);
  EXPECT_EQ(board.GetChain().dragging, 0);
}

TEST(ThreadbeadsBoard, AWalkAlongTheChainStopsAtTheSpawnRow) {
  Board board = Filled({{4, 1, 6}, {4, 2, 6}});
  board.SetCell(4, 0, 900, 6);
  // Up into the spawn row: the link is kept, the walk ends before it.
  ASSERT_TRUE(board.StartChain(TPoint(4, 2)));
  ASSERT_TRUE(board.CanExtendChain(TPoint(4, 1)) && board.ExtendChain(TPoint(4, 1)));
  ASSERT_TRUE(board.CanExtendChain(TPoint(4, 0)) && board.ExtendChain(TPoint(4, 0)));
  EXPECT_EQ(board.GetChain().length, 3);
  EXPECT_EQ(board.ChainCells(), (std::vector<TPoint>{TPoint(4, 2), TPoint(4, 1)}));
  // The marks of rows 1-8 go; the spawn row keeps its own.
  board.ClearChainMarks();
  EXPECT_EQ(board.GetCell(4, 1).inChain, 0);
  EXPECT_EQ(board.GetCell(4, 0).inChain, 1);
  // A chain started in the spawn row walks nowhere.
  board.ResetSelection();
  ASSERT_TRUE(board.StartChain(TPoint(4, 0)));
  EXPECT_TRUE(board.ChainCells().empty());
}

}  // namespace
