// The mahjong board's rules without a window: the free-tile rule, the cell a
// point picks, the three layouts, and deals that always leave a free pair.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/random.h"
#include "game/content/records.h"
#include "game/hiddenobject/puzzles/mahjongboard.h"
#include "support/readfile.h"
#include "support/tempdir.h"

namespace {

// A layout row from "column,row=kind" entries.
MahjongLayoutLayer Layer(int32_t layer, TPoint offset, std::initializer_list<std::pair<int, int>> cells) {
  MahjongLayoutLayer row;
  row.layer = layer;
  row.offset = offset;
  for (const auto& [cell, kind] : cells) row.kinds[cell] = static_cast<uint8_t>(kind);
  return row;
}
constexpr int Cell(int column, int row) { return row * 9 + column; }

C_MahjongBoard BuildNumber(int32_t number) {
  const MahjongLayoutLayer* a = nullptr;
  const MahjongLayoutLayer* b = nullptr;
  EXPECT_TRUE(C_MahjongBoard::FindLayout(number, a, b));
  C_MahjongBoard board;
  if (a && b) board.Build(*a, *b);
  return board;
}

TEST(MahjongBoard, LayoutsHoldTheirTileCountsInEvenKindsAndOtherNumbersPlayEight) {
  const std::pair<int32_t, int32_t> counts[] = {{6, 66}, {7, 54}, {8, 60}, {-1, 60}, {3, 60}, {100, 60}};
  for (const auto& [number, tiles] : counts) {
    SCOPED_TRACE(number);
    const C_MahjongBoard board = BuildNumber(number);
    EXPECT_EQ(board.GetTileCount(), tiles);
    EXPECT_EQ(board.GetTilesLeft(), tiles);
    std::map<int32_t, int> kinds;
    for (int32_t i = 0; i < board.GetTileCount(); ++i) {
      const MahjongTile& tile = board.GetTile(i);
      ++kinds[tile.kind];
      EXPECT_EQ(board.GetLayer(tile.layer).tileIndex[tile.cell], i);
    }
    EXPECT_EQ(kinds.size(), 8u);
    for (const auto& [kind, n] : kinds) EXPECT_EQ(n % 2, 0) << "kind " << kind;
    EXPECT_TRUE(board.GetLayer(2).empty);
    EXPECT_TRUE(board.GetLayer(3).empty);
    EXPECT_EQ(board.GetLayer(1).offset, TPoint(12, 20));
  }
}

// A row of layer 0: a tile with tiles on both sides is held; the ends of a
// row and a tile with one side open are free. Layer 1 (offset 12, 20) covers
// the layer-0 cells of its column and the next, in its row and the next.
TEST(MahjongBoard, TheFreeTileRuleAsATable) {
  C_MahjongBoard board;
  board.Build(Layer(0, {0, 0},
                    {{Cell(0, 0), 1}, {Cell(1, 0), 1}, {Cell(2, 0), 1},  // a run from column 0
                     {Cell(6, 0), 2}, {Cell(7, 0), 2}, {Cell(8, 0), 2},  // a run to column 8
                     {Cell(4, 2), 3}, {Cell(5, 2), 3},                   // two side by side
                     {Cell(0, 4), 4}, {Cell(1, 4), 4}, {Cell(2, 4), 4}, {Cell(3, 4), 4}}),
              Layer(1, {12, 20}, {{Cell(2, 3), 5}, {Cell(7, 1), 6}}));
  const struct {
    int layer, column, row;
    bool free;
    const char* why;
  } cases[] = {
      {0, 0, 0, true, "column 0 is open to the side"},
      {0, 1, 0, false, "tiles on both sides"},
      {0, 2, 0, true, "right side open"},
      {0, 7, 0, false, "tiles on both sides near the end"},
      {0, 8, 0, true, "column 8 is open to the side"},
      {0, 6, 0, true, "left side open"},
      {0, 4, 2, true, "left side open"},
      {0, 5, 2, true, "right side open"},
      {0, 0, 4, true, "row end"},
      {0, 3, 4, false, "covered by layer 1's column 2, row 3 (column c + 1, row r + 1)"},
      {0, 2, 4, false, "tiles on both sides, and covered"},
      {0, 7, 1, false, "(a cell without a tile) layer 1's column 7, row 1 lies on it"},
      {0, 8, 2, false, "layer 1's column 7, row 1 reaches column 8, row 2"},
      {0, 6, 1, true, "left of the layer-1 tile: untouched"},
      {0, 7, 3, true, "below the layer-1 tile's reach"},
      {1, 2, 3, true, "layer 2 is empty"},
      {1, 7, 1, true, "the top layer in use"},
      {-1, 0, 0, false, "no such layer"},
      {4, 0, 0, false, "no such layer"},
      {0, 9, 0, false, "no such column"},
      {0, 0, 5, false, "no such row"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(board.IsTileFree(c.layer, c.column, c.row), c.free)
        << "layer " << c.layer << " column " << c.column << " row " << c.row << ": " << c.why;
}

// Touching edges count as overlapping: a layer above shifted by a whole tile
// lies beside or below a layer-0 tile and still covers it.
TEST(MahjongBoard, ATileOfTheLayerAboveThatOnlyTouchesAnEdgeCoversToo) {
  const struct {
    TPoint offset;
    int touchedCell, clearCell;
  } cases[] = {
      {{38, 0}, Cell(3, 0), Cell(4, 0)},  // layer 1's (1, 0) spans x 296-334; (3, 0) starts at 334
      {{38, 0}, Cell(3, 1), Cell(4, 1)},  // and (3, 1) touches it at a corner
      {{0, 52}, Cell(1, 2), Cell(1, 3)},  // layer 1's (1, 0) spans y 192-244; (1, 2) starts at 244
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.touchedCell);
    C_MahjongBoard board;
    board.Build(Layer(0, {0, 0}, {{c.touchedCell, 1}, {c.clearCell, 1}}), Layer(1, c.offset, {{Cell(1, 0), 2}}));
    EXPECT_FALSE(board.IsTileFree(0, c.touchedCell % 9, c.touchedCell / 9));
    EXPECT_TRUE(board.IsTileFree(0, c.clearCell % 9, c.clearCell / 9));
  }
}

// Points go through the layers from the top; a covered layer-0 tile is never
// taken, even at a point where it shows; the strips left of and above layer 1
// belong to its column 0 and row 0.
TEST(MahjongBoard, APointPicksTheTopFreeTileAndNeverACoveredOne) {
  C_MahjongBoard board;
  board.Build(Layer(0, {0, 0}, {{Cell(0, 0), 1}, {Cell(1, 0), 1}, {Cell(0, 1), 2}, {Cell(4, 3), 2}}),
              Layer(1, {12, 20}, {{Cell(0, 0), 3}, {Cell(4, 3), 3}}));
  const struct {
    TPoint point;
    int layer, cell;  // -1: nothing
    const char* why;
  } cases[] = {
      {{240, 170}, 1, Cell(0, 0), "on the layer-1 tile"},
      {{225, 145}, 1, Cell(0, 0), "the strip left of and above layer 1 is its column 0, row 0"},
      {{225, 200}, 1, Cell(0, 0), "the 12-pixel strip maps to column 0"},
      {{260, 150}, 1, Cell(0, 0), "the 20-pixel strip maps to row 0"},
      {{225, 230}, -1, -1, "layer-0 column 0, row 1 shows here but layer 1's tile covers it"},
      {{290, 150}, -1, -1, "layer 1 has no tile there, and layer-0 column 1, row 0 lies under its column 0"},
      {{380, 340}, -1, -1, "layer-0 column 4, row 3 where it shows, under the layer-1 tile"},
      {{400, 340}, 1, Cell(4, 3), "the layer-1 tile"},
      {{500, 380}, -1, -1, "no tile"},
  };
  for (const auto& c : cases) {
    int32_t layer = -1, cell = -1;
    const bool picked = board.PickCell(c.point, layer, cell);
    EXPECT_EQ(picked, c.layer >= 0) << c.why;
    if (picked) {
      EXPECT_EQ(layer, c.layer) << c.why;
      EXPECT_EQ(cell, c.cell) << c.why;
    }
  }
}

TEST(MahjongBoard, ARemovedTileLeavesItsCellAndIsRemembered) {
  C_MahjongBoard board = BuildNumber(6);
  const MahjongTile tile = board.GetTile(0);
  board.Remove(0);
  EXPECT_FALSE(board.IsOnBoard(0));
  EXPECT_EQ(board.GetLayer(tile.layer).kinds[tile.cell], 0);
  EXPECT_EQ(board.GetLayer(tile.layer).tileIndex[tile.cell], -1);
  EXPECT_EQ(board.GetLayer(tile.layer).removedIndex[tile.cell], 0);
  EXPECT_EQ(board.GetTilesLeft(), 65);
}

// Shuffling keeps the layout's cells and each tile's kind; only places change.
TEST(MahjongBoard, AShuffleMovesTilesBetweenTheLayoutsCellsOnly) {
  C_MahjongBoard board = BuildNumber(7);
  const C_MahjongBoard before = board;
  TRandom random;
  random.Seed(5);
  board.Shuffle(random);
  int moved = 0;
  for (int32_t l = 0; l < 2; ++l)
    for (int32_t cell = 0; cell < 45; ++cell)
      EXPECT_EQ(board.GetLayer(l).kinds[cell] != 0, before.GetLayer(l).kinds[cell] != 0);
  for (int32_t i = 0; i < board.GetTileCount(); ++i) {
    const MahjongTile& t = board.GetTile(i);
    EXPECT_EQ(t.kind, before.GetTile(i).kind);
    EXPECT_EQ(board.GetLayer(t.layer).kinds[t.cell], t.kind);
    EXPECT_EQ(board.GetLayer(t.layer).tileIndex[t.cell], i);
    moved += t.cell != before.GetTile(i).cell || t.layer != before.GetTile(i).layer;
  }
  EXPECT_GT(moved, 20);
}

TEST(MahjongBoard, EveryDealOfManySeedsLeavesAFreePair) {
  for (int32_t number : {6, 7, 8}) {
    SCOPED_TRACE(number);
    int withoutRetry = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      C_MahjongBoard board = BuildNumber(number);
      TRandom random;
      random.Seed(seed);
      C_MahjongBoard once = board;
      TRandom same;
      same.Seed(seed);
      once.Shuffle(same);
      withoutRetry += once.HasFreePair();
      ASSERT_TRUE(board.ShuffleToFreePair(random)) << "seed " << seed;
      EXPECT_TRUE(board.HasFreePair()) << "seed " << seed;
    }
    EXPECT_GT(withoutRetry, 0);
  }
}

// Four tiles in a row: only the two ends are free, so a deal has a free pair
// only when the ends match (one deal in three). Every deal still has one,
// some only after more shuffles.
TEST(MahjongBoard, ADealIsShuffledAgainUntilAFreePairLiesOpen) {
  int reshuffled = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    C_MahjongBoard board;
    board.Build(Layer(0, {0, 0}, {{Cell(2, 2), 1}, {Cell(3, 2), 1}, {Cell(4, 2), 2}, {Cell(5, 2), 2}}),
                Layer(1, {12, 20}, {}));
    C_MahjongBoard once = board;
    TRandom random, same;
    random.Seed(seed);
    same.Seed(seed);
    once.Shuffle(same);
    reshuffled += !once.HasFreePair();
    ASSERT_TRUE(board.ShuffleToFreePair(random)) << "seed " << seed;
    EXPECT_EQ(board.GetTile(board.GetLayer(0).tileIndex[Cell(2, 2)]).kind,
              board.GetTile(board.GetLayer(0).tileIndex[Cell(5, 2)]).kind) << "seed " << seed;
  }
  EXPECT_GT(reshuffled, 50);
}

// One free tile over its twin: no shuffle can lay a free pair, so the deal
// gives up after its bound and says so.
TEST(MahjongBoard, ABoardWithNoPossibleFreePairEndsTheShufflesWithALogLine) {
  TempDir folder;
  InitLog(folder.Path().c_str());
  C_MahjongBoard board;
  board.Build(Layer(0, {0, 0}, {{Cell(3, 2), 1}}), Layer(1, {12, 20}, {{Cell(3, 2), 1}}));
  EXPECT_FALSE(board.HasFreePair());
  TRandom random;
  EXPECT_FALSE(board.ShuffleToFreePair(random));
  EXPECT_EQ(board.GetTilesLeft(), 2);
  const std::string log = ReadWholeFile(GetLogPath().CStr());
  InitLog(nullptr);
  EXPECT_NE(log.find("no mahjong deal with a free pair after 200 shuffles"), std::string::npos) << log;
  // No tile at all counts as a free pair: nothing is left to deal.
  C_MahjongBoard empty;
  empty.Build(Layer(0, {0, 0}, {}), Layer(1, {12, 20}, {}));
  EXPECT_TRUE(empty.HasFreePair());
}

}  // namespace
