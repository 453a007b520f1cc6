// The mikado table against what its screen relies on: one stage points to
// it, ten branches in pile order and the gate, hidden until they are cut, and
// one effect row.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/content/tables.h"

namespace {

TEST(MikadoTable, OneStagePointsToTenBranchesAndTheHiddenGateWithOneEffect) {
  int stages = 0;
  for (const StageRecord& stage : gStageTable) {
    // Stages are picked by the table they point to, so a wrong name or kind shows up as a failure
    // instead of hiding the stage from the test.
    if (stage.elements != gMGElements_mikado) continue;
    ++stages;
    EXPECT_EQ(stage.kind, kStageMGMikado);
    EXPECT_STREQ(stage.name, "mg_mikado");
    EXPECT_EQ(stage.elementCount, 11);
    EXPECT_EQ(stage.effects, gMGEffects_mikado);
    EXPECT_EQ(stage.effectCount, 1);
  }
  // Needed because the loop checks nothing when no stage points to the table; a second stage using
  // it fails here too.
  EXPECT_EQ(stages, 1);
  ASSERT_EQ(std::size(gMGElements_mikado), 11u);

  for (int i = 0; i < 11; ++i) {
    const SceneElement& row = gMGElements_mikado[i];
    SCOPED_TRACE(i);
    // Ids run one ahead of the row index, from 1 to 11.
    EXPECT_EQ(row.id, i + 1);
    EXPECT_EQ(row.code, -1);
    EXPECT_EQ(row.subCode, -1);
    EXPECT_EQ(row.group, -1);
    EXPECT_STREQ(row.name, "");
    EXPECT_STREQ(row.sound, "");
    EXPECT_EQ(row.speed.x, 0);
    EXPECT_EQ(row.speed.y, 0);
    if (i < 10) {
      char picture[64];
      // The number is padded to two digits: row 0 gives branch_01 and row 9 gives branch_10.
      std::snprintf(picture, sizeof picture, "mg_mikado/mg_mikado_branch_%02d", i + 1);
      EXPECT_EQ(row.kind, kElemPiece);
      EXPECT_STREQ(row.picture, picture);
      // A branch needs both flags set, while the gate below may have neither. One flag alone fails
      // in either case.
      EXPECT_TRUE(row.visibleAtStart && row.interactive);
    } else {
      // Row 10, the last one, is the gate.
      EXPECT_EQ(row.kind, kElemPicture);
      EXPECT_STREQ(row.picture, "mg_mikado/mg_mikado_opengate");
      EXPECT_FALSE(row.visibleAtStart || row.interactive);
      EXPECT_EQ(row.pos.x, 112);
      EXPECT_EQ(row.pos.y, 258);
    }
  }
  EXPECT_EQ(gMGElements_mikado[0].pos.x, 114);
  EXPECT_EQ(gMGElements_mikado[0].pos.y, 220);
  EXPECT_EQ(gMGElements_mikado[9].pos.x, 141);
  EXPECT_EQ(gMGElements_mikado[9].pos.y, 187);
  ASSERT_EQ(std::size(gMGEffects_mikado), 1u);
  EXPECT_STREQ(gMGEffects_mikado[0].script, "effects/mikado_atmosphere.lua");
}

}  // namespace
