// The pathfinder board without its screen: the routes through each tile type,
// quarter turns, ways traced from the top edge, and a pearl's moves in a tile.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/minigames/pathfinderboard.h"

namespace {

// A pearl enters by the side opposite to its movement, so a tile takes it only if that side is
// open, and it leaves by the other open one. Type 4 is open at the top and left: moving down it
// leaves left, moving right it leaves up, and the other two directions are refused.
TEST(PathfinderBoard, EveryTileRoutesAPearlAsItsSidesSay) {
  // Rows: types 0-7; columns: a pearl moving down, left, up, right; the side
  // it leaves by, -1 where it cannot enter.
  constexpr int32_t kRoutes[8][4] = {
      {-1, kExitLeft, -1, kExitRight},  {kExitDown, -1, kExitUp, -1},    //
      {-1, kExitLeft, -1, kExitRight},  {kExitDown, -1, kExitUp, -1},    //
      {kExitLeft, -1, -1, kExitUp},     {kExitRight, kExitUp, -1, -1},   //
      {-1, kExitDown, kExitRight, -1},  {-1, -1, kExitLeft, kExitDown},  //
  };
  for (int32_t type = 0; type < 8; ++type)
    for (int32_t direction = 0; direction < 4; ++direction) {
      EXPECT_EQ(RouteThroughTile(type, direction), kRoutes[type][direction]) << "type " << type << " dir " << direction;
      // TileAccepts has to agree with the route table for every pair, so that a tile is never
      // entered without a way out.
      EXPECT_EQ(TileAccepts(type, direction), kRoutes[type][direction] != -1);
    }
  EXPECT_EQ(RouteThroughTile(-1, kPathDown), -1) << "an empty cell takes nothing";
  // The side a pearl leaves by becomes its direction in the next tile.
  EXPECT_EQ(ExitToDirection(kExitUp), kPathUp);
  EXPECT_EQ(ExitToDirection(kExitRight), kPathRight);
  EXPECT_EQ(ExitToDirection(kExitDown), kPathDown);
  EXPECT_EQ(ExitToDirection(kExitLeft), kPathLeft);
}

TEST(PathfinderBoard, FourQuarterTurnsGiveTheTypeBackWithinItsFamily) {
  for (int32_t type = 0; type < 8; ++type) {
    int32_t turned = type;
    for (int32_t n = 1; n <= 4; ++n) {
      turned = TurnedTileType(turned);
      EXPECT_EQ(turned < 4, type < 4) << "a straight tile stays straight, a turn a turn";
      // No earlier turn may give the first type back. Types 0 and 2 route a pearl alike but are
      // still different types, as their pictures are rotated differently.
      if (n < 4) {
        EXPECT_NE(turned, type);
      }
    }
    EXPECT_EQ(turned, type);
  }
  // A quarter turn clockwise moves every open side on by one: top-left
  // becomes top-right, left-right becomes top-bottom.
  EXPECT_EQ(TurnedTileType(4), 5);
  EXPECT_EQ(TurnedTileType(7), 4);
  EXPECT_EQ(TurnedTileType(0), 1);
  EXPECT_EQ(TurnedTileType(3), 0);
  // An empty cell has nothing to turn and stays empty.
  EXPECT_EQ(TurnedTileType(-1), -1);
}

// Tests the corners of the grid from inside and outside. The 12 columns of 41 pixels cover x 153
// to 644 and the 8 rows y 147 to 474.
TEST(PathfinderBoard, CellsLieOnThe41PixelGrid) {
  int32_t row = -1, column = -1;
  ASSERT_TRUE(C_PathfinderBoard::CellAtPoint(TPoint(153, 147), row, column));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
  ASSERT_TRUE(C_PathfinderBoard::CellAtPoint(TPoint(644, 474), row, column));
  EXPECT_EQ(row, 7);
  EXPECT_EQ(column, 11);
  // One tile further both ways, 153 + 41 and 147 + 41, is the first pixel of row 1, column 1.
  ASSERT_TRUE(C_PathfinderBoard::CellAtPoint(TPoint(194, 188), row, column));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  // One point just beyond each edge: left, right, top and bottom.
  for (const TPoint& outside : {TPoint(152, 200), TPoint(645, 200), TPoint(300, 146), TPoint(300, 475)})
    EXPECT_FALSE(C_PathfinderBoard::CellAtPoint(outside, row, column)) << outside.x << "," << outside.y;
  // The centre lies 20 pixels into the tile, the whole part of half its size. The last one follows
  // from it: 173 + 11 * 41 = 624 and 167 + 7 * 41 = 454.
  EXPECT_EQ(C_PathfinderBoard::CellCentre(0, 0), TVec2(173, 167));
  EXPECT_EQ(C_PathfinderBoard::CellCentre(7, 11), TVec2(624, 454));
}

// Each test gets a new board holding the starting layout, changes some tiles, and calls
// RecomputePaths with the columns whose pearls still wait. Until that call no way is traced and
// nothing is lit.
class PathfinderWays : public ::testing::Test {
 protected:
  // The column straight down: a complete way.
  void StraightDown(int32_t column) {
    for (int32_t r = 0; r < kPathfinderRows; ++r) board.SetType(r, column, 1);
  }
  // One flag per column, true where a pearl waits at the top; the columns not named stay false.
  std::array<bool, kPathfinderColumns> Waiting(std::initializer_list<int32_t> columns) {
    std::array<bool, kPathfinderColumns> waiting{};
    for (int32_t c : columns) waiting[static_cast<size_t>(c)] = true;
    return waiting;
  }
  int32_t LitCells() const {
    int32_t lit = 0;
    for (int32_t r = 0; r < kPathfinderRows; ++r)
      for (int32_t c = 0; c < kPathfinderColumns; ++c) lit += board.IsLit(r, c);
    return lit;
  }
  C_PathfinderBoard board;
};

TEST_F(PathfinderWays, TheStartingLayoutHoldsNoLitCellUntilTraced) {
  EXPECT_EQ(LitCells(), 0);
  for (int32_t c = 0; c < kPathfinderColumns; ++c) EXPECT_EQ(board.GetPath(c).state, -1);
  for (int32_t r = 0; r < kPathfinderRows; ++r)
    for (int32_t c = 0; c < kPathfinderColumns; ++c) EXPECT_EQ(board.GetType(r, c), gPathfinderLayout[r][c]);
}

TEST_F(PathfinderWays, AWayOutThroughTheBottomEdgeIsLitAndStartsItsWaitingPearl) {
  StraightDown(3);
  // True means that at least one waiting pearl has a complete way and can start.
  EXPECT_TRUE(board.RecomputePaths(Waiting({3, 4, 5})));
  const PathfinderPath& way = board.GetPath(3);
  EXPECT_EQ(way.state, 1);
  EXPECT_EQ(way.step, 0);
  ASSERT_EQ(way.cells.size(), 8u);
  for (int32_t r = 0; r < kPathfinderRows; ++r) {
    // Cells are kept as column, then row, in the order the pearl passes them.
    EXPECT_EQ(way.cells[static_cast<size_t>(r)], TPoint(3, r));
    EXPECT_TRUE(board.IsLit(r, 3));
  }
  EXPECT_EQ(LitCells(), 8);
  // Column 5's top tile is closed to the top: its pearl waits, untraced.
  // Column 4's way breaks: its record is reset, with no cells.
  EXPECT_EQ(board.GetPath(5).state, 0);
  EXPECT_EQ(board.GetPath(5).step, -1);
  EXPECT_EQ(board.GetPath(4).state, -1);
  EXPECT_EQ(board.GetPath(4).step, -1);
  EXPECT_TRUE(board.GetPath(4).cells.empty());
  EXPECT_EQ(board.GetPath(0).state, -1);
}

// Lighting depends on the way alone, while state and step belong to the pearl. Without one in
// column 3 its eight cells are listed and lit, but the record stays at -1.
TEST_F(PathfinderWays, AWayWithoutAWaitingPearlIsLitButNothingRolls) {
  StraightDown(3);
  EXPECT_FALSE(board.RecomputePaths(Waiting({4})));
  EXPECT_EQ(board.GetPath(3).state, -1);
  EXPECT_EQ(board.GetPath(3).step, -1);
  EXPECT_EQ(board.GetPath(3).cells.size(), 8u);
  EXPECT_EQ(LitCells(), 8);
}

// Each case breaks the way for a different reason, and all must end alike: no cells, no light, no
// start. In the fourth, the pearl goes down to row 1, right into column 4, up through its top tile
// and out where the pearls come in.
TEST_F(PathfinderWays, BrokenWaysAreResetAndNeverLit) {
  struct Cell {
    int32_t row, column, type;
  };
  // Column 3 straight down, then these cells changed.
  const struct {
    const char* what;
    std::vector<Cell> cells;
  } cases[] = {
      {"a tile that does not connect", {{4, 3, 0}}},
      {"out of the left edge", {{7, 3, 4}, {7, 2, 0}, {7, 1, 0}, {7, 0, 0}}},
      {"into an empty cell", {{7, 3, 4}, {7, 2, -1}}},
      {"back out of the top edge", {{1, 3, 5}, {1, 4, 4}, {0, 4, 1}}},
      {"into a tile that does not take it", {{7, 3, 5}, {7, 4, 1}}},
  };
  for (const auto& c : cases) {
    // The starting layout is put back first, so that no tile changed by one case is left over in
    // the next.
    board.Reset();
    StraightDown(3);
    for (const Cell& cell : c.cells) board.SetType(cell.row, cell.column, cell.type);
    // False although the pearl of column 3 waits: only a way out through the bottom edge starts
    // it.
    EXPECT_FALSE(board.RecomputePaths(Waiting({3}))) << c.what;
    EXPECT_EQ(board.GetPath(3).state, -1) << c.what << ": the record is reset";
    EXPECT_EQ(board.GetPath(3).step, -1) << c.what;
    EXPECT_TRUE(board.GetPath(3).cells.empty()) << c.what;
    EXPECT_EQ(LitCells(), 0) << c.what;
  }
}

// Traces a way that changes its column, next to a straight one in column 3, and checks that one
// call completes both.
TEST_F(PathfinderWays, AWindingWayListsItsCellsInOrderAndEveryCompleteWayRolls) {
  // Column 4: down two rows, right into column 5, down to the bottom.
  for (int32_t r = 0; r < kPathfinderRows; ++r) board.SetType(r, 5, 1);
  board.SetType(0, 4, 1);
  board.SetType(1, 4, 5);      // top and right
  board.SetType(1, 5, 7);      // bottom and left: taken moving right, leaves down
  board.SetType(0, 5, 0);      // column 5's own top tile closed to the top
  StraightDown(3);
  EXPECT_TRUE(board.RecomputePaths(Waiting({3, 4})));
  const PathfinderPath& way = board.GetPath(4);
  const TPoint expected[] = {{4, 0}, {4, 1}, {5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}};
  // Nine cells: two in column 4 and seven in column 5.
  ASSERT_EQ(way.cells.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(way.cells[i], expected[i]) << i;
  EXPECT_EQ(way.step, 0);
  EXPECT_EQ(board.GetPath(3).step, 0) << "both complete ways start; the screen rolls the lowest column first";
  // The two ways share no tile, so the lit cells are the sum of both, 17. Column 5 adds none of
  // its own, as its top tile lets nothing in from above.
  EXPECT_EQ(LitCells(), 8 + 9);
}

// Feeds single positions and speeds to MoveAlongTile and compares the speed that comes back. A
// turn changes the direction from the middle on, at 20, and keeps the speed: type 4 at (20, 20)
// with (0, 2) gives (-2, 0), but at (20, 19) the pearl still goes straight down.
TEST(PathfinderMoves, APearlTurnsInTheMiddleOfATurnAndLeavesAtTheFarEdge) {
  struct Case {
    const char* what;
    int32_t type;
    // The position is measured from the tile's top left corner and may lie outside it: -37 is a
    // pearl still above the top row, as at y 110 when that row starts at 147.
    float dx, dy, sx, sy;
    // Tells that the pearl has left the tile, not that it moves left. Moving right or down this
    // happens at 41, moving left or up at 0.
    bool left;
    // The speed expected after the move.
    float nsx, nsy;
  } cases[] = {
      {"straight, moving right, inside", 0, 40, 20, 2, 0, false, 2, 0},
      {"straight, moving right, at the far edge", 2, 41, 20, 2, 0, true, 2, 0},
      {"straight, moving left, at the near edge", 0, 0, 20, -2, 0, true, -2, 0},
      {"straight, moving down, above the tile", 1, 20, -37, 0, 2, false, 0, 2},
      {"straight, moving down, at the bottom", 3, 20, 41, 0, 2, true, 0, 2},
      {"straight, moving up, at the top", 1, 20, 0, 0, -2, true, 0, -2},
      {"turn 4, moving down, before the middle", 4, 20, 19, 0, 2, false, 0, 2},
      {"turn 4, moving down, at the middle: left", 4, 20, 20, 0, 2, false, -2, 0},
      {"turn 4, moving left, out at the left", 4, 0, 20, -2, 0, true, -2, 0},
      {"turn 4, moving right, at the middle: up", 4, 20, 20, 2, 0, false, 0, -2},
      {"turn 4, moving up, out at the top", 4, 20, 0, 0, -2, true, 0, -2},
      {"turn 5, moving down, at the middle: right", 5, 20, 21, 0, 2, false, 2, 0},
      {"turn 5, moving right, out at the right", 5, 41, 20, 2, 0, true, 2, 0},
      {"turn 5, moving left, at the middle: up", 5, 20, 20, -2, 0, false, 0, -2},
      {"turn 6, moving up, at the middle: right", 6, 20, 20, 0, -2, false, 2, 0},
      {"turn 6, moving up, below the middle", 6, 20, 21, 0, -2, false, 0, -2},
      {"turn 6, moving left, at the middle: down", 6, 20, 20, -2, 0, false, 0, 2},
      {"turn 6, moving down, out at the bottom", 6, 20, 41, 0, 2, true, 0, 2},
      {"turn 7, moving up, at the middle: left", 7, 20, 20, 0, -2, false, -2, 0},
      {"turn 7, moving right, at the middle: down", 7, 20, 20, 2, 0, false, 0, 2},
      {"turn 7, moving left, out at the left", 7, 0, 20, -2, 0, true, -2, 0},
      {"turn 7, moving down, out at the bottom", 7, 20, 41, 0, 2, true, 0, 2},
  };
  for (const Case& c : cases) {
    const PearlMove move = MoveAlongTile(c.type, c.dx, c.dy, c.sx, c.sy);
    EXPECT_EQ(move.left, c.left) << c.what;
    EXPECT_EQ(move.speedX, c.nsx) << c.what;
    EXPECT_EQ(move.speedY, c.nsy) << c.what;
  }
}

}  // namespace
