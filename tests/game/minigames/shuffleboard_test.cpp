// The shuffle game's grid without windows: clicks read on a 100-pixel grid
// while tiles lie 101 pixels apart, the home test on the same grid, and a
// deal that always ends with no tile at home.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "core/base/random.h"
#include "game/minigames/shuffleboard.h"

namespace {

TEST(ShuffleBoard, ClicksAreReadOnAHundredPixelGridWhileTilesLie101PixelsApart) {
  const struct {
    TPoint point;
    int32_t cell;
  } cases[] = {
      {{98, 99}, 0},    {{97, 99}, -1},   {{98, 98}, -1},   {{197, 198}, 0},  {{198, 99}, 1},
      // Column 5's tile starts at x 603, its hit area at 598: the strip between
      // is drawn by column 4 and hits column 5.
      {{597, 150}, 4},  {{598, 150}, 5},  {{602, 150}, 5},  {{697, 150}, 5},
      // The tile of column 5 reaches x 702 and row 3's y 501; neither edge hits.
      {{698, 150}, -1}, {{702, 150}, -1}, {{150, 498}, 18}, {{150, 499}, -1}, {{150, 501}, -1},
      {{697, 498}, 23}, {{-5, -5}, -1},   {{800, 600}, -1}, {{399, 299}, 15},
  };
  for (const auto& c : cases)
    EXPECT_EQ(C_ShuffleBoard::CellFromPoint(c.point), c.cell) << c.point.x << "," << c.point.y;
  EXPECT_EQ(C_ShuffleBoard::CellPosition(0), TVec2(98, 99));
  EXPECT_EQ(C_ShuffleBoard::CellPosition(5), TVec2(603, 99));
  EXPECT_EQ(C_ShuffleBoard::CellPosition(23), TVec2(603, 402));
}

TEST(ShuffleBoard, ATileIsHomeOnlyAtItsOwnCellsCorner) {
  for (int32_t cell = 0; cell < C_ShuffleBoard::kCellCount; ++cell) {
    const TVec2 home(static_cast<float>(cell % 6), static_cast<float>(cell / 6));
    for (int32_t at = 0; at < C_ShuffleBoard::kCellCount; ++at)
      EXPECT_EQ(C_ShuffleBoard::IsHome(C_ShuffleBoard::CellPosition(at), home), at == cell) << cell << " at " << at;
  }
  // Truncated toward zero: just left of the grid still reads as column 0.
  EXPECT_TRUE(C_ShuffleBoard::IsHome(TVec2(50, 99), TVec2(0, 0)));
}

TEST(ShuffleBoard, EveryDealUsesEachCellOnceWithNoTileAtHomeAndTheDealsVary) {
  TRandom random;
  std::set<int32_t> firsts;
  std::set<std::array<int32_t, C_ShuffleBoard::kCellCount>> deals;
  // Many deals end on the last tile's own cell and must trade it away.
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    random.Seed(seed);
    const C_ShuffleBoard::Deal deal = C_ShuffleBoard::DealStart(random);
    std::array<bool, C_ShuffleBoard::kCellCount> used{};
    for (int32_t t = 0; t < C_ShuffleBoard::kCellCount; ++t) {
      const int32_t cell = deal[static_cast<size_t>(t)];
      ASSERT_TRUE(cell >= 0 && cell < C_ShuffleBoard::kCellCount) << "seed " << seed;
      ASSERT_NE(cell, t) << "seed " << seed << ": tile " << t << " starts home";
      ASSERT_FALSE(used[static_cast<size_t>(cell)]) << "seed " << seed << ": cell " << cell << " twice";
      used[static_cast<size_t>(cell)] = true;
    }
    firsts.insert(deal[0]);
    deals.insert(deal);
  }
  EXPECT_EQ(firsts.size(), 23u) << "tile 0 starts in every cell but its own";
  EXPECT_EQ(deals.size(), 3000u);
}

}  // namespace
