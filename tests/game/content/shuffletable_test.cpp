// The shuffle game's table against the rule its screen relies on: one stage
// points to 24 tiles, and row k is tile k, whose home is cell k, column
// k mod 6 and row k div 6.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/content/tables.h"

namespace {

TEST(ShuffleTable, OneStagePointsTo24TilesWhoseHomeIsTheirOwnCell) {
  int stages = 0;
  for (const StageRecord& stage : gStageTable) {
    if (stage.elements != gMGElements_shuffle) continue;
    ++stages;
    EXPECT_EQ(stage.kind, kStageMGShuffle);
    EXPECT_STREQ(stage.name, "mg_shuffle");
    EXPECT_EQ(stage.step, 29);
    EXPECT_EQ(stage.elementCount, 24);
    EXPECT_EQ(stage.effectCount, 0);
  }
  EXPECT_EQ(stages, 1);
  ASSERT_EQ(std::size(gMGElements_shuffle), 24u);

  for (int k = 0; k < 24; ++k) {
    const SceneElement& row = gMGElements_shuffle[k];
    SCOPED_TRACE(k);
    char picture[64];
    std::snprintf(picture, sizeof picture, "mg_shuffle/mg_shuffle_mosaic_%02d", k + 1);
    EXPECT_STREQ(row.picture, picture);
    EXPECT_EQ(row.id, k);
    EXPECT_EQ(row.kind, kElemItem);
    EXPECT_EQ(row.endPos.x, k % 6);
    EXPECT_EQ(row.endPos.y, k / 6);
    // The deal places the tiles: nothing moves and pos is not read.
    EXPECT_EQ(row.pos.x, 0);
    EXPECT_EQ(row.pos.y, 0);
    EXPECT_EQ(row.speed.x, 0);
    EXPECT_EQ(row.speed.y, 0);
    EXPECT_EQ(row.code, -1);
    EXPECT_EQ(row.subCode, -1);
    EXPECT_EQ(row.flag, 0);
    EXPECT_EQ(row.group, -1);
    EXPECT_STREQ(row.name, "");
    EXPECT_STREQ(row.sound, "");
    EXPECT_TRUE(row.visibleAtStart);
    EXPECT_TRUE(row.interactive);
  }
}

}  // namespace
