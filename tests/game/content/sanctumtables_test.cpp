// The sanctum's tables: what its own rows claim beyond the rules every
// location's tables keep.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "game/content/tables.h"
#include "tests/game/content/scenerowtesting.h"
#include "game/shell/progress/playerprogress.h"

namespace {

// Checks the sanctum's three visits against each other, against their stage records and against
// what a new game draws from them. kStages, kVisits, kStartStates and kAlwaysWanted run in
// parallel: entry i of each belongs to visit i + 1. The table tests read rows by fixed number, so
// inserting or removing a row shifts what they look at. The last test builds a progress object per
// seed and hands its start states and find lists to the scenerows helpers, carrying one set of
// wanted names from visit to visit.
constexpr int kStages[] = {44, 50, 62};
const std::span<const SceneElement> kVisits[] = {gHOElements_sanctum1, gHOElements_sanctum2, gHOElements_sanctum3};
// Both bounds are inclusive, so the pool is 80 rows; rows 0 to 2 before it are checked apart.
constexpr int kPoolFirst = 3, kPoolLast = 82;

bool Named(const SceneElement& e, const char* name) { return !std::strcmp(e.name, name); }
bool SamePoint(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }

TEST(SanctumTables, TheStagesUseTheTablesAndTheSharedEffectAndAmbient) {
  for (int i = 0; i < 3; ++i) {
    const StageRecord& stage = gStageTable[kStages[i]];
    EXPECT_STREQ(stage.name, "ho_chancel");
    // This compares addresses, not contents: the stage must point at the very table the other
    // tests read, and a copy with equal rows would fail.
    EXPECT_EQ(stage.elements, kVisits[i].data());
    EXPECT_EQ(stage.elementCount, static_cast<int32_t>(kVisits[i].size()));
    EXPECT_EQ(stage.ambients, gHOAmbients_sanctum);
    EXPECT_EQ(stage.ambientCount, 1);
  }
  // The first visit lights its flames from a row of its own.
  EXPECT_EQ(gStageTable[44].effectCount, 0);
  EXPECT_EQ(gStageTable[44].effects, nullptr);
  for (int stage : {50, 62}) {
    EXPECT_EQ(gStageTable[stage].effects, gHOEffects_sanctum);
    EXPECT_EQ(gStageTable[stage].effectCount, 1);
  }
  // The size is asserted, not just expected, because the next line reads element 0.
  ASSERT_EQ(std::size(gHOEffects_sanctum), 1u);
  EXPECT_STREQ(gHOEffects_sanctum[0].script, "effects/flames_sanct.lua");
  ASSERT_EQ(std::size(gHOAmbients_sanctum), 1u);
  const AmbientSound& ambient = gHOAmbients_sanctum[0];
  EXPECT_EQ(ambient.loop, 1);
  EXPECT_EQ(ambient.repeat, 0);
  EXPECT_STREQ(ambient.sound, "015");
}

TEST(SanctumTables, TheVisitsShareTheCloudsAndOnePoolOfFindableRows) {
  const std::map<int, std::string> numbered = {{10, "magic_staff01"}, {81, "magic_staff02"}, {23, "lamp01"},
                                               {24, "lamp02"},        {65, "helmet01"},      {80, "helmet02"},
                                               {72, "rabbit01"},      {73, "rabbit02"}};
  std::set<std::string> ids;
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement& e = gHOElements_sanctum1[r];
    SCOPED_TRACE("row " + std::to_string(r) + " " + e.name);
    ids.insert(e.name);
    // Fatal on a mismatch, since the word below is cut from the name by skipping these three
    // characters. A name sn_basket must go with the picture ho_sanctum/ho_sanctum_basket; row 10
    // takes its word from the map instead and must end in magic_staff01.
    ASSERT_EQ(std::string(e.name).rfind("sn_", 0), 0u);
    const auto number = numbered.find(r);
    const std::string word = number == numbered.end() ? std::string(e.name + 3) : number->second;
    EXPECT_EQ(std::string(e.picture), "ho_sanctum/ho_sanctum_" + word);
    for (const std::span<const SceneElement> visit : kVisits) {
      // The first visit is among the three, so its own kind, code and flags are checked here too,
      // although its name and picture are only compared with themselves.
      const SceneElement& same = visit[r];
      EXPECT_EQ(same.kind, kElemItem);
      EXPECT_STREQ(same.name, e.name);
      EXPECT_STREQ(same.picture, e.picture);
      EXPECT_EQ(same.code, -1);
      EXPECT_EQ(same.flag, 0);
      EXPECT_EQ(same.visibleAtStart, 1);
      EXPECT_EQ(same.interactive, 1);
      EXPECT_STREQ(same.sound, "");
    }
  }
  // 80 rows with 76 names leave four repeats, which fits the eight numbered rows being four pairs
  // that share a name and differ in picture.
  EXPECT_EQ(ids.size(), 76u);
  // The clouds open every table; the later visits share their art.
  for (const std::span<const SceneElement> visit : kVisits) {
    EXPECT_EQ(visit[0].kind, kElemClouds);
    EXPECT_EQ(visit[0].speed.x, 18);
    EXPECT_EQ(visit[0].speed.y, 0);
    EXPECT_STREQ(visit[0].picture, "ho_sanctum/ho_sanctum_clouds");
  }
  for (int r = 0; r < 3; ++r) {
    EXPECT_STREQ(gHOElements_sanctum3[r].picture, gHOElements_sanctum2[r].picture);
    EXPECT_TRUE(SamePoint(gHOElements_sanctum3[r].pos, gHOElements_sanctum2[r].pos));
  }
  EXPECT_STREQ(gHOElements_sanctum1[2].picture, "ho_sanctum/ho_sanctum_bg");
  EXPECT_STREQ(gHOElements_sanctum2[2].picture, "ho_sanctum/ho_sanctum2_bg");
}

TEST(SanctumTables, TheThirdVisitStandsWhereTheFirstDoesButForTheBasket) {
  const std::span<const SceneElement> first = gHOElements_sanctum1, second = gHOElements_sanctum2,
                                      third = gHOElements_sanctum3;
  ASSERT_TRUE(Named(third[22], "sn_basket"));
  // Otherwise the basket's rule would say nothing.
  EXPECT_FALSE(SamePoint(first[22].pos, second[22].pos));
  // Because the first visit has its basket elsewhere, standing at the second visit's point also
  // proves that the third departs from the first in this row.
  EXPECT_TRUE(SamePoint(third[22].pos, second[22].pos));
  for (int r = kPoolFirst; r <= kPoolLast; ++r)
    if (r != 22) {
      EXPECT_TRUE(SamePoint(third[r].pos, first[r].pos)) << "row " << r;
    }
}

TEST(SanctumTables, SevenFlagsEachWithItsPoleRaisedPictureAndItem) {
  const std::span<const SceneElement> first = gHOElements_sanctum1;
  for (int n = 0; n < 7; ++n) {
    SCOPED_TRACE("flag " + std::to_string(n + 1));
    // One offset n ties together the rows, the code and the inventory record. For n = 0 these are
    // rows 83, 90 and 97 with code 77 and the picture ending in flag1; for n = 6 they are rows 89,
    // 96 and 103 with code 83 and flag7.
    const int32_t code = 77 + n;
    const SceneElement &flag = first[83 + n], &pole = first[90 + n], &raised = first[97 + n];
    EXPECT_TRUE(Named(flag, "sn_flag"));
    EXPECT_EQ(flag.code, code);
    EXPECT_TRUE(Named(pole, "hs_sanctum1_flagpole"));
    EXPECT_EQ(pole.kind, kElemHotspot);
    EXPECT_EQ(pole.code, code);
    EXPECT_EQ(raised.kind, kElemPicture);
    EXPECT_EQ(raised.code, code);
    EXPECT_EQ(raised.visibleAtStart, 0);
    EXPECT_STREQ(raised.sound, "023");
    const InventoryItemRecord& item = gInventoryItems[code];
    // All seven records share this id, so it is the picture number that tells one flag from
    // another.
    EXPECT_STREQ(item.itemId, "hs_sanctum1_flag");
    EXPECT_EQ(std::string(item.picture), "ho_sanctum/ho_sanctum_inv_flag" + std::to_string(n + 1));
    EXPECT_EQ(item.group, 7);
    // The later visits stand the same flag raised, as plain decor.
    for (const SceneElement& decor : {gHOElements_sanctum2[90 + n], gHOElements_sanctum3[83 + n]}) {
      // The raised flags sit at rows 90 to 96 in the second visit but 83 to 89 in the third, hence
      // the different offsets. Code -1 cuts their tie to the inventory items.
      EXPECT_EQ(decor.kind, kElemPicture);
      EXPECT_STREQ(decor.picture, raised.picture);
      EXPECT_TRUE(SamePoint(decor.pos, raised.pos));
      EXPECT_EQ(decor.code, -1);
      EXPECT_EQ(decor.visibleAtStart, 1);
      EXPECT_STREQ(decor.sound, "");
    }
  }
  // The boy, his hidden game board and his hotspot stand at one point, and
  // the hotspot draws the boy.
  const SceneElement &boy = first[104], &board = first[106], &boyHotspot = first[108];
  EXPECT_TRUE(SamePoint(boy.pos, board.pos));
  EXPECT_TRUE(SamePoint(boy.pos, boyHotspot.pos));
  EXPECT_STREQ(boyHotspot.picture, boy.picture);
  EXPECT_EQ(boy.code, 84);
  EXPECT_EQ(board.code, 84);
  // This is the row that stands in for the stage effect the first visit lacks: it names the same
  // script as gHOEffects_sanctum and shares code 84 with the boy and the board.
  EXPECT_EQ(first[107].kind, kElemEffect);
  EXPECT_EQ(first[107].code, 84);
  EXPECT_STREQ(first[107].picture, "effects/flames_sanct.lua");
  EXPECT_EQ(boyHotspot.code, 1101);
}

TEST(SanctumTables, WhatTheSanctumHandsOutFitsOnlyWhereTheStorySays) {
  // The game board and the way piece fit no hotspot of any visit, and the
  // flags' group widens no hotspot.
  for (const StageRecord& stage : gStageTable)
    for (int32_t r = 0; stage.elements && r < stage.elementCount; ++r) {
      // The loop's condition tests the elements pointer first, so a stage without a table is
      // passed over. All stages are searched, not just the sanctum's, so a new hotspot in another
      // location can fail this test.
      const SceneElement& e = stage.elements[r];
      if (e.kind != kElemHotspot && e.kind != kElemHotspotState) continue;
      EXPECT_NE(e.code, 84) << stage.name << " row " << r;
      EXPECT_NE(e.code, 87) << stage.name << " row " << r;
      EXPECT_NE(e.subCode, 1) << stage.name << " row " << r;
      EXPECT_NE(e.subCode, 7) << stage.name << " row " << r;
    }
  const std::span<const SceneElement> second = gHOElements_sanctum2;
  EXPECT_TRUE(Named(second[84], "hs_sanctum2_drypot"));
  EXPECT_EQ(second[84].code, second[83].code);  // the watering can
  EXPECT_TRUE(Named(second[85], "hs_sanctum2_oltar"));
  EXPECT_EQ(second[85].code, second[86].code);  // the flowers
  // Code 87 is one of the two that the loop above bars from hotspots.
  EXPECT_EQ(second[89].code, 87);
  // The silhouette visit is a pure search.
  for (const SceneElement& e : gHOElements_sanctum3) {
    EXPECT_NE(e.kind, kElemHotspot);
    if (e.kind == kElemItem) {
      EXPECT_EQ(e.code, -1) << e.id;
    }
  }
}

// Element states a new game gives the rows; every row not listed starts at 0.
const std::map<int, int> kStartStates[] = {
    {{1, 6},   {83, 2},  {84, 2},  {85, 2},  {86, 2},  {87, 2},  {88, 2}, {89, 2}, {90, 4},
     {91, 4},  {92, 4},  {93, 4},  {94, 4},  {95, 4},  {96, 4},  {97, 7}, {98, 7}, {99, 7},
     {100, 7}, {101, 7}, {102, 7}, {103, 7}, {104, 6}, {105, 7}, {106, 3}, {108, 4}},
    {{1, 6}, {83, 2}, {84, 4}, {85, 4}, {86, 3}, {87, 7}, {88, 7}, {89, 3}, {90, 6}, {91, 6}, {92, 6}, {93, 6},
     {94, 6}, {95, 6}, {96, 6}},
    {{1, 6}, {83, 6}, {84, 6}, {85, 6}, {86, 6}, {87, 6}, {88, 6}, {89, 6}},
};
// The entries every pick starts with, each with its number of finds.
const std::vector<std::pair<std::string, int>> kAlwaysWanted[] = {
    {{"sn_flag", 7}, {"sn_magic_jug", 1}},
    {{"sn_watering_can", 1}, {"sn_flowers", 1}, {"sn_waypiece", 1}},
    {},
};

TEST(SanctumTables, ANewGameStartsTheVisitsAndPicksThreeListsWithNoNameInCommon) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TRandom random;
    // Seeding comes before the progress object receives the generator, so a failure can be
    // repeated from the seed in its trace.
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    // Declared outside the visit loop and anew for each seed: names pile up over the three visits
    // of one game but never carry over into the next game.
    std::set<std::string> wantedInSanctum;
    for (int i = 0; i < 3; ++i) {
      const StageProgress& p = progress.GetStageProgress(kStages[i]);
      SCOPED_TRACE("visit " + std::to_string(i + 1) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, kStartStates[i]);
      // The last argument marks the third visit as silhouettes, where each entry asks for one
      // find, so sixteen entries make 16. In the first visit the two fixed entries alone ask for 7
      // + 1 = 8, and the other fourteen add their numbers of copies.
      const scenerows::PickedList list = scenerows::PickedFindList(p, kVisits[i], i == 2);
      ASSERT_NO_FATAL_FAILURE(scenerows::ExpectFindList(p, list, kAlwaysWanted[i], wantedInSanctum));
    }
  }
}

}  // namespace
