// The thread beads' table against what its screen relies on: one stage
// points to it, the decor comes first and shows from the start, and every
// string bead is hidden, names its bead kind and its place along its string,
// one string per kind but the joker's, in place order, right of the board.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/content/tables.h"

namespace {

TEST(ThreadbeadsTable, OneStagePointsToTheDecorAndTheFiftyTwoStringBeads) {
  int stages = 0;
  for (const StageRecord& stage : gStageTable) {
    if (stage.elements != gMGElements_threadbeads) continue;
    ++stages;
    EXPECT_EQ(stage.kind, kStageMGThreadbeads);
    EXPECT_STREQ(stage.name, "mg_threadbeads");
    EXPECT_EQ(stage.elementCount, 53);
    EXPECT_EQ(stage.effectCount, 0);
  }
  EXPECT_EQ(stages, 1);
  ASSERT_EQ(std::size(gMGElements_threadbeads), 53u);

  const SceneElement& decor = gMGElements_threadbeads[0];
  EXPECT_EQ(decor.kind, kElemOverlay);
  EXPECT_TRUE(decor.visibleAtStart);
  EXPECT_EQ(decor.pos.x, 38);
  EXPECT_EQ(decor.pos.y, 87);
  EXPECT_STREQ(decor.picture, "mg_threadbeads/mg_threadbeads_mask");

  const char* stems[8] = {"jewel_01", "jewel_02", "jewel_03", "jewel_04", "jewel_05", "", "shell_01", "shell_02"};
  const int strings[8] = {6, 7, 6, 11, 9, 0, 5, 8};
  int counted[8] = {};
  int lastKind = -1;
  for (size_t i = 1; i < std::size(gMGElements_threadbeads); ++i) {
    const SceneElement& row = gMGElements_threadbeads[i];
    SCOPED_TRACE(row.picture);
    EXPECT_EQ(row.id, static_cast<int32_t>(i));
    EXPECT_EQ(row.kind, kElemPicture);
    EXPECT_FALSE(row.visibleAtStart);
    EXPECT_EQ(row.speed.x, 0);
    EXPECT_EQ(row.speed.y, 0);
    ASSERT_TRUE(row.subCode >= 0 && row.subCode < 8 && row.subCode != 5);
    // The rows of a string come together, in place order.
    if (row.subCode != lastKind) {
      EXPECT_EQ(counted[row.subCode], 0) << "one run of rows per string";
    }
    lastKind = row.subCode;
    EXPECT_EQ(row.group, ++counted[row.subCode]);
    char picture[80];
    std::snprintf(picture, sizeof picture, "mg_threadbeads/mg_threadbeads_%s_rope_%02d", stems[row.subCode], row.group);
    EXPECT_STREQ(row.picture, picture);
    EXPECT_TRUE(row.pos.x >= 439 && row.pos.x <= 751 && row.pos.y >= 103 && row.pos.y <= 330);
  }
  for (int k = 0; k < 8; ++k) EXPECT_EQ(counted[k], strings[k]) << "kind " << k;
}

}  // namespace
