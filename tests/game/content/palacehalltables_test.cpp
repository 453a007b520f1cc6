// The palace hall's tables: what its own rows claim beyond the rules every
// location's tables keep: the run of rows 0-84 the three visits share (the
// second at the first's places, the third with 53 rows moved), its find ids,
// what the third visit's hotspots take, and what a new game starts and wants
// in each visit.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"
#include "tests/game/content/scenerowtesting.h"

namespace {

using namespace scenerows;

constexpr size_t kSharedRows = 85;

struct HallVisit {
  int number;
  int stage;
  std::span<const SceneElement> rows;
};
const HallVisit kVisits[] = {{1, 20, gHOElements_palacehall1},
                             {2, 29, gHOElements_palacehall2},
                             {3, 43, gHOElements_palacehall3}};

bool SameBut(const SceneElement& a, const SceneElement& b, bool positionToo) {
  return a.id == b.id && a.kind == b.kind && a.code == b.code && a.subCode == b.subCode && a.flag == b.flag &&
         a.group == b.group && !std::strcmp(a.name, b.name) && a.visibleAtStart == b.visibleAtStart &&
         a.interactive == b.interactive && a.speed == b.speed && a.endPos == b.endPos &&
         !std::strcmp(a.picture, b.picture) && !std::strcmp(a.sound, b.sound) && (!positionToo || a.pos == b.pos);
}

TEST(PalaceHallTables, TheVisitsShareRowsZeroToEightyFour) {
  int moved = 0;
  for (size_t r = 0; r < kSharedRows; ++r) {
    const SceneElement& first = gHOElements_palacehall1[r];
    EXPECT_TRUE(SameBut(first, gHOElements_palacehall2[r], true)) << "visit 2 row " << r;
    EXPECT_TRUE(SameBut(first, gHOElements_palacehall3[r], false)) << "visit 3 row " << r;
    if (first.pos != gHOElements_palacehall3[r].pos) {
      EXPECT_TRUE(IsPlainItem(first)) << "visit 3 moves row " << r;
      ++moved;
    }
  }
  EXPECT_EQ(moved, 53);

  // 81 plain findable rows under 75 find ids; six have two pictures.
  std::map<std::string, int> rows;
  for (size_t r = 4; r < kSharedRows; ++r) {
    ASSERT_TRUE(IsPlainItem(gHOElements_palacehall1[r])) << r;
    ++rows[gHOElements_palacehall1[r].name];
  }
  std::set<std::string> two;
  for (const auto& [id, count] : rows) {
    EXPECT_LE(count, 2) << id;
    if (count == 2) two.insert(id);
  }
  EXPECT_EQ(rows.size(), 75u);
  EXPECT_EQ(two, (std::set<std::string>{"ph_golden_cup", "ph_silver_cup", "ph_pitcher", "ph_butterfly", "ph_dagger",
                                        "ph_jewel"}));
  // Beyond the shared run the second visit has only its gems.
  for (size_t r = kSharedRows; r < std::size(gHOElements_palacehall2); ++r)
    EXPECT_EQ(gHOElements_palacehall2[r].kind, kElemGem) << r;
}

TEST(PalaceHallTables, TheCouchTakesTheItemsItsVisitFindsAndTheCubesLeave) {
  std::map<int32_t, int> found, taken;
  for (const SceneElement& e : gHOElements_palacehall3) {
    if (e.kind == kElemItem && e.code != -1) ++found[e.code];
    if (e.kind == kElemHotspot) ++taken[e.code];
  }
  EXPECT_EQ(found, (std::map<int32_t, int>{{46, 1}, {47, 1}, {48, 1}, {49, 1}}));
  EXPECT_EQ(taken, (std::map<int32_t, int>{{46, 1}, {47, 1}, {48, 1}}));
  for (const auto& [code, count] : found) EXPECT_STRNE(gInventoryItems[code].itemId, "") << code;
  // The cubes are the way piece other locations find too: one item id, group 1.
  EXPECT_STREQ(gInventoryItems[49].itemId, "hs_palacehall2_waypiece");
  EXPECT_EQ(gInventoryItems[49].group, 1);

  // Visit 1's codes are no inventory items: navigation boards and the tablet.
  for (const SceneElement& e : gHOElements_palacehall1) {
    if (e.kind == kElemHotspot) {
      EXPECT_TRUE(e.code >= 1004 && e.code <= 1006) << e.id;
    }
    if (e.kind != kElemHotspot && e.code != -1) {
      EXPECT_EQ(e.code, 1101) << e.id;
    }
  }
  for (const SceneElement& e : gHOElements_palacehall2) {
    EXPECT_NE(e.kind, kElemHotspot) << e.id;
    EXPECT_EQ(e.code, -1) << e.id;
  }
}

TEST(PalaceHallTables, ANewGameStartsEachVisitAndPicksItsFindList) {
  struct Start {
    std::map<int32_t, int32_t> states;  // the rows not at 0
    std::vector<std::string> alwaysWanted;
  };
  const Start starts[] = {
      {{{0, 6}, {2, 6}, {85, 3}, {86, 6}, {87, 7}, {88, 7}, {89, 4}, {90, 4}, {91, 4}}, {"ph_pearl"}},
      {{{0, 6}, {2, 6}}, {}},
      {{{0, 6}, {2, 6}, {85, 7}, {86, 7}, {87, 7}, {88, 7}, {89, 4}, {90, 5}, {91, 5}, {92, 2}, {93, 2}, {94, 2}, {95, 3}},
       {"ph_knife", "ph_key", "ph_waypiece"}},
  };
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> wantedHere;
    for (int i = 0; i < 3; ++i) {
      const HallVisit& v = kVisits[i];
      SCOPED_TRACE("visit " + std::to_string(v.number) + " seed " + std::to_string(seed));
      const StageProgress& p = progress.GetStageProgress(v.stage);
      ASSERT_TRUE(p.IsActive());
      ExpectStartStates(p, starts[i].states);
      const PickedList list = PickedFindList(p, v.rows, v.number == 2);
      ASSERT_NO_FATAL_FAILURE(ExpectFindList(p, list, starts[i].alwaysWanted, wantedHere));
      // "ph_key" is one entry for both keys.
      for (const PickedEntry& d : list.entries)
        if (Named(*d.row, "ph_key")) {
          EXPECT_EQ(d.count, 2);
        }
    }
  }
}

}  // namespace
