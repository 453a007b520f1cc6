// The selection-map, profile-list, reward and encyclopedia tables.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "game/content/tables.h"

namespace {

TEST(SelectionMapTable, BowlControlsAndSixteenLocations) {
  ASSERT_EQ(std::size(gSelectionMapElements), 21u);
  // The groups of rows 1 to 4, read with row - 1 because row 0 is the picture.
  const int controlGroups[] = {1, 2, 3, 4};
  std::set<int> ids;
  for (int row = 0; row < 21; ++row) {
    const SceneElement& e = gSelectionMapElements[row];
    SCOPED_TRACE("row " + std::to_string(row));
    ids.insert(e.id);
    EXPECT_EQ(e.code, -1);
    EXPECT_EQ(e.subCode, -1);
    EXPECT_EQ(e.flag, 0);
    EXPECT_EQ(e.speed, TPoint(0, 0));
    EXPECT_EQ(e.endPos, TPoint(0, 0));
    EXPECT_STREQ(e.sound, "");
    EXPECT_EQ(std::string(e.picture).rfind("menu_selectionmap/progscreen_", 0), 0u);
    if (row == 0) {
      EXPECT_EQ(e.kind, kElemPicture);
      EXPECT_EQ(e.pos, TPoint(65, 73));
    } else if (row <= 4) {
      EXPECT_EQ(e.kind, kElemButton);
      EXPECT_EQ(e.group, controlGroups[row - 1]);
      EXPECT_EQ(e.visibleAtStart, 0);
      EXPECT_STREQ(e.name, "");
    } else {
      EXPECT_EQ(e.kind, kElemPiece);
      // Rows 5 to 20 therefore have the ids 500 to 515. The stages refer to these ids through
      // mapLocation, so renumbering a location breaks that link, which the next test checks.
      EXPECT_EQ(e.id, 495 + row);
      EXPECT_EQ(e.group, -1);
      EXPECT_EQ(e.visibleAtStart, 1);
      EXPECT_EQ(e.interactive, 1);
      EXPECT_STRNE(e.name, "");
    }
  }
  // Uniqueness is the only check on the ids of the picture and the four controls, whose values
  // aren't fixed above.
  EXPECT_EQ(ids.size(), 21u);
  EXPECT_STREQ(gSelectionMapElements[15].name, "room");
  EXPECT_EQ(gSelectionMapElements[15].pos, TPoint(429, 223));
  EXPECT_STREQ(gSelectionMapElements[20].picture, "menu_selectionmap/progscreen_templegate");
}

TEST(SelectionMapTable, EveryLocationHasItsStages) {
  for (int row = 5; row < 21; ++row) {
    int visits = 0;
    // Each comparison adds 0 or 1, so this counts the stages whose mapLocation is the row's id.
    // Several stages may share one location.
    for (const StageRecord& stage : gStageTable) visits += stage.mapLocation == gSelectionMapElements[row].id;
    EXPECT_GE(visits, 1) << gSelectionMapElements[row].name;
  }
}

TEST(ProfileListTable, FiveLinesBesideTheirDeleteButtons) {
  ASSERT_EQ(std::size(gProfileListElements), 10u);
  // Rows 0 to 4 are the lines and 5 to 9 their buttons, so line k belongs to button k + 5.
  for (int k = 0; k < 5; ++k) {
    const SceneElement& line = gProfileListElements[k];
    const SceneElement& del = gProfileListElements[k + 5];
    EXPECT_EQ(line.id, k);
    EXPECT_EQ(del.id, k + 5);
    EXPECT_EQ(line.kind, kElemPiece);
    EXPECT_EQ(del.kind, kElemButton);
    // Lines are 62 pixels apart, and each button's y is 15 below that of its line. For k = 4 the
    // line is at y 328 and the button at 343.
    EXPECT_EQ(line.pos, TPoint(40, 80 + 62 * k));
    EXPECT_EQ(del.pos, TPoint(469, 95 + 62 * k));
    EXPECT_STREQ(line.picture, "buttons/profile_line_name");
    EXPECT_STREQ(del.picture, "buttons/profile_line_del_button");
    for (const SceneElement* e : {&line, &del}) {
      EXPECT_EQ(e->visibleAtStart, 1);
      EXPECT_EQ(e->interactive, 1);
      EXPECT_EQ(e->group, -1);
    }
  }
}

TEST(RewardTables, PiecesFollowTheThresholds) {
  ASSERT_EQ(std::size(gRewardElements), 5u);
  ASSERT_EQ(std::size(gRewardThresholds), 5u);
  // Listed in row order, in step with the names below; each piece needs more gems than the one
  // before it.
  const int gems[] = {6, 15, 36, 55, 92};
  const char* const names[] = {"ring", "earring", "bracelet", "necklace", "tiara"};
  for (int r = 0; r < 5; ++r) {
    const SceneElement& piece = gRewardElements[r];
    const RewardThreshold& threshold = gRewardThresholds[r];
    EXPECT_EQ(piece.id, r + 1);
    EXPECT_EQ(piece.group, r + 1);
    EXPECT_EQ(piece.kind, kElemPiece);
    EXPECT_EQ(piece.visibleAtStart, 0);
    EXPECT_EQ(piece.interactive, 1);
    EXPECT_STREQ(piece.name, names[r]);
    EXPECT_EQ(std::string(piece.picture), std::string("graphics/menu_reward/menu_reward_") + names[r]);
    // A threshold refers to its piece by id, which starts at 1, and not by row: row 0 must hold
    // reward 1.
    EXPECT_EQ(threshold.reward, piece.id);
    EXPECT_EQ(threshold.gemsRequired, gems[r]);
    EXPECT_EQ(std::string(threshold.textId), std::string("reward_") + names[r]);
    // The head's path includes the .png ending, while the piece's picture above is given without
    // one.
    EXPECT_EQ(std::string(threshold.head),
              std::string("graphics/gui_heads/gui_head_reward_") + names[r] + ".png");
  }
  EXPECT_EQ(gRewardElements[3].endPos, TPoint(100, 400));
  EXPECT_EQ(gRewardElements[1].pos, TPoint(510, 389));
}

TEST(EncyclopediaTable, PagesKeysAndTheSwappedIndexes) {
  ASSERT_EQ(std::size(gEncyclopediaEntries), 50u);
  // Four slots let the categories 1 to 3 serve directly as indexes. The expected 17, 17 and 16 add
  // up to all 50 rows, so slot 0 has to stay at zero.
  int perCategory[4] = {};
  for (int row = 0; row < 50; ++row) {
    const EncyclopediaEntry& e = gEncyclopediaEntries[row];
    SCOPED_TRACE("row " + std::to_string(row));
    ++perCategory[e.category];
    // Two entries share a page: numbers 1 and 2 give page 0, 3 and 4 give page 1. The odd number
    // takes the place at x 170 and the even one that at x 494.
    EXPECT_EQ(e.page, (e.number - 1) / 2);
    EXPECT_EQ(e.pos, e.number % 2 ? TPoint(170, 82) : TPoint(494, 82));
    // Rows 0 to 5 and 17 to 33 start unlocked, 23 entries in all.
    EXPECT_EQ(e.unlockedAtStart, (row <= 5 || (row >= 17 && row <= 33)) ? 1 : 0);
    // Rows 8 and 9 carry each other's index, so a row's place in the table can't stand in for its
    // index.
    EXPECT_EQ(e.index, row == 8 ? 9 : row == 9 ? 8 : row);
    const std::string name = e.nameKey, text = e.textKey;
    // Fatal because substr(9) below cuts off exactly this nine-character prefix. For example,
    // enc_name_unl_theft becomes enc_unl_theft.
    ASSERT_EQ(name.rfind("enc_name_", 0), 0u);
    EXPECT_EQ(text, "enc_" + name.substr(9));
  }
  EXPECT_EQ(perCategory[1], 17);
  EXPECT_EQ(perCategory[2], 17);
  EXPECT_EQ(perCategory[3], 16);
  EXPECT_STREQ(gEncyclopediaEntries[34].nameKey, "enc_name_creat_sirens");
  EXPECT_STREQ(gEncyclopediaEntries[8].nameKey, "enc_name_unl_theft");
}

}  // namespace
