// The inventory item table.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

#include "game/content/tables.h"

namespace {

TEST(InventoryItemTable, RowsIndexesAndEmptyRows) {
  // ASSERT, not EXPECT, because the loop below indexes up to row 121 and would read past the end
  // of a shorter table. The other two tests index by fixed row numbers with no size check of their
  // own.
  ASSERT_EQ(std::size(gInventoryItems), 122u);
  const std::set<int> empty = {5, 18, 33, 74, 121};
  for (int row = 0; row < 122; ++row) {
    const InventoryItemRecord& item = gInventoryItems[row];
    SCOPED_TRACE("row " + std::to_string(row));
    // The last row carries index 0, not 121, so its index alone does not tell it from row 0.
    EXPECT_EQ(item.index, row == 121 ? 0 : row);
    const bool isEmpty = std::string(item.itemId).empty();
    // Checks both ways: a listed row that gains an id fails, and so does an unlisted row left
    // blank.
    EXPECT_EQ(isEmpty, empty.count(row) == 1);
    if (isEmpty) {
      EXPECT_STREQ(item.picture, "");
      // An empty row belongs to no group, so it stands in for no item.
      EXPECT_EQ(item.group, -1);
      continue;
    }
    const std::string id = item.itemId;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. Row 15 is the one id without the prefix and is matched whole.
    EXPECT_TRUE(row == 15 ? id == "magic_circle" : id.rfind("hs_", 0) == 0) << id;
  }
}

// Folder and file prefix are given separately because they can differ: rows 54-63 lie in
// ho_palacegarden, but their files start with ho_courtyard. Both ends of a range are inclusive.
TEST(InventoryItemTable, PicturesFollowTheirLocation) {
  const struct {
    int first, last;
    const char* folder;
    const char* prefix;
  } places[] = {
      {0, 15, "ho_maiacave", "ho_maiacave"},          {16, 26, "ho_maiagarden", "ho_maia_garden"},
      {27, 37, "ho_hephaistos_a", "ho_hephaistos_a"}, {38, 45, "ho_hephaistos_b", "ho_hephaistos_b"},
      {46, 49, "ho_palacehall", "ho_palacehall"},     {50, 53, "ho_room", "ho_room"},
      {54, 63, "ho_palacegarden", "ho_courtyard"},    {64, 72, "ho_clearing", "ho_clearing"},
      {73, 76, "ho_templegate", "ho_templegate"},     {77, 87, "ho_sanctum", "ho_sanctum"},
      {88, 92, "ho_marketplace", "ho_marketplace"},   {93, 95, "ho_port", "ho_port"},
      {96, 102, "ho_galleon", "ho_galleon"},          {103, 108, "ho_wizardatrium", "ho_atrium"},
      {109, 118, "ho_wizardgarden", "ho_wizardgarden"}, {119, 120, "ho_wizardsecretroom", "ho_secretroom"},
  };
  // Counted in the loop header, so rows skipped as empty still count.
  int covered = 0;
  for (const auto& place : places)
    for (int row = place.first; row <= place.last; ++row, ++covered) {
      const InventoryItemRecord& item = gInventoryItems[row];
      if (!*item.itemId) continue;
      // Row 16, for example, must start with "ho_maiagarden/ho_maia_garden_inv_".
      const std::string start = std::string(place.folder) + "/" + place.prefix + "_inv_";
      EXPECT_EQ(std::string(item.picture).rfind(start, 0), 0u) << row << " " << item.picture;
    }
  // The ranges add up to rows 0-120; row 121 is empty and belongs to no place.
  EXPECT_EQ(covered, 121);
  // Whole values for chosen rows, since the prefix check sees neither ids nor groups. An id may
  // name another location than its picture: row 46 is hs_maiagarden2_knife with a ho_palacehall
  // picture.
  const struct {
    int row;
    const char* itemId;
    const char* picture;
    int group;
  } told[] = {
      {3, "hs_maiacave1_bowlempty", "ho_maiacave/ho_maiacave_inv_plate", -1},
      {14, "hs_maiacave2_ingready", "ho_maiacave/ho_maiacave_inv_mushroom", -1},
      {16, "hs_maiagarden1_feathers", "ho_maiagarden/ho_maia_garden_inv_blue_feathers", -1},
      {22, "hs_maiagarden2_mushroom", "ho_maiagarden/ho_maia_garden_inv_purple_mushroom", -1},
      {23, "hs_maiagarden2_bowl", "ho_maiagarden/ho_maia_garden_inv_small_bowl", -1},
      {31, "hs_hefaistosa1_ornament", "ho_hephaistos_a/ho_hephaistos_a_inv_intarsia02", -1},
      {37, "hs_hefaistosa2_ornament", "ho_hephaistos_a/ho_hephaistos_a_inv_necklace", -1},
      {46, "hs_maiagarden2_knife", "ho_palacehall/ho_palacehall_inv_knife", -1},
      {49, "hs_palacehall2_waypiece", "ho_palacehall/ho_palacehall_inv_cubes", 1},
      {62, "hs_courtyard2_demigod", "ho_palacegarden/ho_courtyard_inv_statue7", 5},
      {91, "hs_marketplace2_weight2", "ho_marketplace/ho_marketplace_inv_weight_heavy", 8},
      {109, "hs_garden1_gems", "ho_wizardgarden/ho_wizardgarden_inv_dragon_eye", 6},
      {120, "hs_palacehall2_silverkey", "ho_wizardsecretroom/ho_secretroom_inv_key", -1},
  };
  for (const auto& t : told) {
    EXPECT_STREQ(gInventoryItems[t.row].itemId, t.itemId);
    EXPECT_STREQ(gInventoryItems[t.row].picture, t.picture);
    EXPECT_EQ(gInventoryItems[t.row].group, t.group);
  }
}

// Groups are rebuilt from the table and compared whole, so a missing member, an extra one or a new
// group number fails. A group may span locations, as group 1 does.
TEST(InventoryItemTable, GroupsHoldInterchangeableItems) {
  const std::map<int, std::set<int>> groups = {
      {0, {8, 9, 10, 11, 12, 13}},   {1, {49, 69, 75, 76, 87}},      {2, {64, 65, 66, 67, 68}},
      {3, {56, 57, 58}},             {4, {59, 60, 61}},              {5, {62, 63}},
      {6, {109, 110, 111, 112, 113}}, {7, {77, 78, 79, 80, 81, 82, 83}}, {8, {91, 92}},
  };
  std::map<int, std::set<int>> found;
  for (int row = 0; row < 122; ++row)
    if (gInventoryItems[row].group != -1) found[gInventoryItems[row].group].insert(row);
  EXPECT_EQ(found, groups);
  // Same id, different rows: the cave's and the room's broom are two items.
  EXPECT_STREQ(gInventoryItems[0].itemId, gInventoryItems[50].itemId);
  // Row 50 needs no such line: it is in no set above, so the map comparison already holds it to
  // -1.
  EXPECT_EQ(gInventoryItems[0].group, -1);
}

}  // namespace
