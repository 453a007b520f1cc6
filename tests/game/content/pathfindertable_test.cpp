// The pathfinder's pearl table against what its screen relies on: one stage
// points to six still pearls, each waiting above a column whose top tile a
// way can start from, and each arriving at a place of its own below the
// board and above the frame's buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "game/content/tables.h"
#include "game/minigames/pathfinderboard.h"

namespace {

TEST(PathfinderTable, OneStagePointsToSixPearlsEachOverAColumnAWayCanStartFrom) {
  int stages = 0;
  for (const StageRecord& stage : gStageTable) {
    if (stage.elements != gMGElements_pathfinder) continue;
    ++stages;
    EXPECT_EQ(stage.kind, kStageMGPathfinder);
    EXPECT_STREQ(stage.name, "mg_pathfinder");
    EXPECT_EQ(stage.elementCount, 6);
  }
  EXPECT_EQ(stages, 1);
  ASSERT_EQ(std::size(gMGElements_pathfinder), 6u);

  std::set<int32_t> columns;
  std::set<int32_t> places;
  for (size_t i = 0; i < std::size(gMGElements_pathfinder); ++i) {
    const SceneElement& row = gMGElements_pathfinder[i];
    SCOPED_TRACE(row.picture);
    EXPECT_EQ(row.id, static_cast<int32_t>(i) + 3);
    EXPECT_EQ(row.kind, kElemPicture);
    EXPECT_EQ(row.code, -1);
    EXPECT_EQ(row.group, -1);
    EXPECT_TRUE(row.visibleAtStart);
    EXPECT_FALSE(row.interactive);
    EXPECT_EQ(row.speed.x, 0);
    EXPECT_EQ(row.speed.y, 0);
    EXPECT_EQ(std::strncmp(row.picture, "mg_pathfinder/mg_pathfinder_pearl0", 34), 0);
    // The id names the column: a shown top tile that can take a pearl from above
    // once turned, under the pearl's waiting place.
    ASSERT_TRUE(row.id >= 0 && row.id < kPathfinderColumns);
    columns.insert(row.id);
    EXPECT_GE(gPathfinderLayout[0][row.id], 0);
    const int32_t left = kPathfinderLeft + kPathfinderPitch * row.id;
    EXPECT_TRUE(row.pos.x >= left && row.pos.x < left + kPathfinderPitch) << row.pos.x;
    EXPECT_LT(row.pos.y, kPathfinderTop);
    EXPECT_GT(row.endPos.y, kPathfinderTop + kPathfinderRows * kPathfinderPitch);
    EXPECT_LT(row.endPos.y, 550) << "above the frame's buttons";
    places.insert(row.endPos.x);
  }
  EXPECT_EQ(columns.size(), 6u);
  EXPECT_EQ(places.size(), 6u) << "every pearl has a place of its own";
}

}  // namespace
