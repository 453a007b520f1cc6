// The pearl-making table against what its screen relies on: one stage points
// to it, every row is a part the player can take, the parts are five gold
// settings, five pearls and eighteen pieces of string, and no part starts in
// or near its place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/content/tables.h"

namespace {

TEST(PearlmakingTable, OneStagePointsToTwentyEightPartsThatAllStartAwayFromTheirPlaces) {
  int stages = 0;
  for (const StageRecord& stage : gStageTable) {
    if (stage.elements != gMGElements_pearlmaking) continue;
    ++stages;
    EXPECT_EQ(stage.kind, kStageMGPearlMaking);
    EXPECT_STREQ(stage.name, "mg_pearlmaking");
    EXPECT_EQ(stage.elementCount, 28);
    EXPECT_EQ(stage.effectCount, 0);
  }
  EXPECT_EQ(stages, 1);
  ASSERT_EQ(std::size(gMGElements_pearlmaking), 28u);

  for (int i = 0; i < 28; ++i) {
    const SceneElement& row = gMGElements_pearlmaking[i];
    SCOPED_TRACE(row.picture);
    EXPECT_EQ(row.id, i + 1);
    EXPECT_EQ(row.kind, kElemPiece);
    EXPECT_TRUE(row.visibleAtStart);
    EXPECT_TRUE(row.interactive);
    EXPECT_EQ(row.speed.x, 0);
    EXPECT_EQ(row.speed.y, 0);
    // Gold 1-5, pearls 1-5, then string 1-18.
    char picture[64];
    if (i < 5) std::snprintf(picture, sizeof picture, "mg_pearlmaking/mg_pearlmaking_gold%02d", i + 1);
    else if (i < 10) std::snprintf(picture, sizeof picture, "mg_pearlmaking/mg_pearlmaking_pearl%02d", i - 4);
    else std::snprintf(picture, sizeof picture, "mg_pearlmaking/mg_pearlmaking_pearlrope%02d", i - 9);
    EXPECT_STREQ(row.picture, picture);
    EXPECT_TRUE(row.endPos.x >= 224 && row.endPos.x <= 592 && row.endPos.y >= 96 && row.endPos.y <= 486);
    // The start's top-left corner lies farther than a part's size plus the
    // snap distance from the place, so no part starts placed.
    const int dx = row.pos.x - row.endPos.x, dy = row.pos.y - row.endPos.y;
    EXPECT_GT(dx * dx + dy * dy, 80 * 80);
  }
}

}  // namespace
