// The fishing net's scenery table against what its screen relies on: one
// stage points to it, its rows are the kinds the screen draws, shown from
// the start, and only the water and the clouds move.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/content/tables.h"

namespace {

TEST(FishingnetTable, OneStagePointsToFiveSceneryRowsThatOnlyTheWaterAndCloudsMove) {
  int stages = 0;
  for (const StageRecord& stage : gStageTable) {
    if (stage.elements != gMGElements_fishingnet) continue;
    ++stages;
    EXPECT_EQ(stage.kind, kStageMGFishingnet);
    EXPECT_STREQ(stage.name, "mg_fishingnet");
    EXPECT_EQ(stage.elementCount, 5);
    EXPECT_EQ(stage.effectCount, 0);
  }
  EXPECT_EQ(stages, 1);
  ASSERT_EQ(std::size(gMGElements_fishingnet), 5u);

  int water = 0, clouds = 0;
  for (const SceneElement& row : gMGElements_fishingnet) {
    SCOPED_TRACE(row.picture);
    EXPECT_EQ(row.code, -1);
    EXPECT_EQ(row.subCode, -1);
    EXPECT_EQ(row.flag, 0);
    EXPECT_EQ(row.group, -1);
    EXPECT_STREQ(row.name, "");
    EXPECT_STREQ(row.sound, "");
    EXPECT_TRUE(row.visibleAtStart);
    EXPECT_TRUE(row.interactive);
    EXPECT_EQ(std::strncmp(row.picture, "mg_fishingnet/", 14), 0);
    EXPECT_TRUE(row.pos.x >= 0 && row.pos.x < 800 && row.pos.y >= 0 && row.pos.y < 600);
    switch (row.kind) {
      case kElemWater:
        // Down to its end point, then back to where it started.
        ++water;
        EXPECT_EQ(row.speed.x, 0);
        EXPECT_GT(row.speed.y, 0);
        EXPECT_EQ(row.endPos.x, row.pos.x);
        EXPECT_GT(row.endPos.y, row.pos.y);
        break;
      case kElemClouds:
        // Sideways with no end point: they wrap round.
        ++clouds;
        EXPECT_GT(row.speed.x, 0);
        EXPECT_EQ(row.speed.y, 0);
        EXPECT_EQ(row.endPos.x, 0);
        break;
      case kElemPicture:
        EXPECT_EQ(row.speed.x, 0);
        EXPECT_EQ(row.speed.y, 0);
        break;
      default:
        ADD_FAILURE() << "kind " << row.kind << " is not drawn by the screen";
    }
  }
  EXPECT_EQ(water, 1);
  EXPECT_EQ(clouds, 1);
}

}  // namespace
