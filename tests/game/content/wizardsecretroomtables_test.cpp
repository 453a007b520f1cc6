// The wizard's secret room's tables: what its own rows claim beyond the rules
// every location's tables keep.
#include <gtest/gtest.h>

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

using scenerows::Named;

// Read by visit index together with kVisits, kFirstFlame, kPortalRow, kStartStates and
// kAlwaysWanted, so an entry's position matters: index 1 is stage 76 and the second visit's rows.
constexpr int kStages[] = {73, 76, 81};
const std::span<const SceneElement> kVisits[] = {gHOElements_wizardsecretroom1, gHOElements_wizardsecretroom2,
                                                 gHOElements_wizardsecretroom3};
// The findable pool stands on the same rows, 2 to 79, in all three visits, so row r of one visit
// can be compared with row r of another.
constexpr int kPoolFirst = 2, kPoolLast = 79;
// Where each visit keeps its five flames and its portal.
constexpr int kFirstFlame[] = {80, 87, 80};
// Only the first visit has the portal right behind its flames (80-84, then 85). The third has its
// candles and further rows in between, so the portal's row cannot be worked out from the first
// flame.
constexpr int kPortalRow[] = {85, 92, 92};

bool SamePoint(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }

// The first visit's rows are the reference for the other two. For the first visit itself these
// comparisons hold trivially, and the literal values are what test it.
TEST(WizardSecretRoomTables, TheVisitsShareLayersFlamesPortalEffectAndSound) {
  const std::span<const SceneElement> first = gHOElements_wizardsecretroom1;
  for (int i = 0; i < 3; ++i) {
    const StageRecord& stage = gStageTable[kStages[i]];
    SCOPED_TRACE(kStages[i]);
    EXPECT_STREQ(stage.name, "ho_wizardsecretroom");
    // Elements, effects and ambients are compared by address: the stage must point at these very
    // arrays, and equal contents elsewhere would not pass.
    EXPECT_EQ(stage.elements, kVisits[i].data());
    EXPECT_EQ(stage.effects, gHOEffects_wizardsecretroom);
    EXPECT_EQ(stage.ambients, gHOAmbients_wizardsecretroom);
    const std::span<const SceneElement> rows = kVisits[i];
    for (int r = 0; r < 2; ++r) {
      EXPECT_EQ(rows[r].kind, first[r].kind) << r;
      EXPECT_STREQ(rows[r].picture, first[r].picture) << r;
      EXPECT_TRUE(SamePoint(rows[r].pos, first[r].pos)) << r;
    }
    for (int n = 0; n < 5; ++n) {
      const SceneElement& flame = rows[kFirstFlame[i] + n];
      EXPECT_EQ(flame.kind, kElemFlame) << n;
      // Pairs the flames by their offset, not by row: for the second visit n = 2 compares row 89
      // with row 82 of the first.
      EXPECT_TRUE(SamePoint(flame.pos, first[80 + n].pos)) << n;
      EXPECT_STREQ(flame.picture, "ho_wizardsecretroom/ho_secretroom_hot_flame");
      // Only the third visit's flames can be put out.
      EXPECT_EQ(flame.group, i == 2 ? 1 : -1) << n;
      EXPECT_EQ(flame.code != -1, i == 2) << n;
    }
    const SceneElement& portal = rows[kPortalRow[i]];
    EXPECT_EQ(portal.kind, kElemAnim);
    EXPECT_EQ(portal.code, 1200);
    EXPECT_EQ(portal.flag, 1) << "it loops";
    EXPECT_EQ(portal.interactive, 0) << "without ping-pong";
    EXPECT_TRUE(SamePoint(portal.pos, first[85].pos));
  }
  EXPECT_STREQ(gHOEffects_wizardsecretroom[0].script, "effects/secretroom_flakes.lua");
  EXPECT_EQ(gHOAmbients_wizardsecretroom[0].loop, 0);
  EXPECT_EQ(gHOAmbients_wizardsecretroom[0].repeat, 1);
}

TEST(WizardSecretRoomTables, OnePoolThatTheSecondVisitRepeatsAndTheThirdPartlyKeepsInPlace) {
  const std::span<const SceneElement> first = gHOElements_wizardsecretroom1, second = gHOElements_wizardsecretroom2,
                                      third = gHOElements_wizardsecretroom3;
  // Tested in both directions: 28 of the 78 pool rows keep their place, and an unlisted row that
  // happens to land on its old point fails just as a listed row that moves.
  const std::set<int> kept = {2,  4,  11, 12, 16, 17, 18, 27, 30, 31, 33, 35, 36, 39,
                              40, 44, 46, 47, 49, 50, 54, 62, 65, 66, 67, 69, 77, 79};
  std::set<std::string> ids;
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement& e = first[r];
    SCOPED_TRACE("row " + std::to_string(r) + " " + e.name);
    ids.insert(e.name);
    EXPECT_EQ(e.kind, kElemItem);
    EXPECT_EQ(e.code, -1);
    // The second visit repeats the row in every column.
    const SceneElement& s = second[r];
    EXPECT_EQ(s.kind, e.kind);
    EXPECT_STREQ(s.name, e.name);
    EXPECT_STREQ(s.picture, e.picture);
    EXPECT_TRUE(SamePoint(s.pos, e.pos));
    EXPECT_EQ(s.code, e.code);
    EXPECT_EQ(s.visibleAtStart, e.visibleAtStart);
    // The third keeps its name and picture, and its place only where listed.
    EXPECT_STREQ(third[r].name, e.name);
    EXPECT_STREQ(third[r].picture, e.picture);
    EXPECT_EQ(SamePoint(third[r].pos, e.pos), kept.count(r) == 1);
    // The upper limits are reached by rows named below: 765 is the hourglass's x and 481 the gold
    // coin's y. In the third visit 758 is the x of sr_eye and 467 the y of sr_dice.
    EXPECT_TRUE(e.pos.x >= 0 && e.pos.x <= 765 && e.pos.y >= 0 && e.pos.y <= 481);
    EXPECT_TRUE(third[r].pos.x >= 0 && third[r].pos.x <= 758 && third[r].pos.y >= 0 && third[r].pos.y <= 467);
  }
  // The set drops repeats: 78 rows with 69 names means nine rows carry a name already seen.
  EXPECT_EQ(ids.size(), 69u);
  const struct {
    int visit, row;
    const char* name;
    TPoint pos;
  } telling[] = {{0, 2, "sr_pendant", {370, 0}},  {0, 40, "sr_flute", {0, 100}},  {0, 42, "sr_hourglass", {765, 130}},
                 {0, 72, "sr_gold_coin", {581, 481}}, {0, 79, "sr_chimera", {0, 32}}, {2, 3, "sr_spider", {133, 151}},
                 {2, 45, "sr_dice", {171, 467}},  {2, 52, "sr_handaxe", {0, 354}}, {2, 60, "sr_star", {748, 3}},
                 {2, 64, "sr_eye", {758, 75}}};
  // Spot checks with literal points. The loop above mostly compares visits with each other, so a
  // shift made alike in all of them could slip past it.
  for (const auto& t : telling) {
    const SceneElement& e = kVisits[t.visit][t.row];
    EXPECT_TRUE(Named(e, t.name)) << t.row;
    EXPECT_TRUE(SamePoint(e.pos, t.pos)) << t.name;
  }
}

// Each candle takes the item of its flame's code, and that item fits no
// other candle: its inventory group is none.
TEST(WizardSecretRoomTables, EachCandleTakesTheItemThatPutsOutItsOwnFlame) {
  const std::span<const SceneElement> third = gHOElements_wizardsecretroom3;
  // In row order of the candles: n = 2 pairs flame row 82 with candle row 87, and both must carry
  // item 116.
  const int32_t items[] = {117, 118, 116, 107, 106};
  std::set<int32_t> taken;
  for (int n = 0; n < 5; ++n) {
    const SceneElement &flame = third[80 + n], &candle = third[85 + n];
    SCOPED_TRACE(candle.picture);
    EXPECT_EQ(flame.code, items[n]);
    EXPECT_STREQ(flame.sound, "071");
    EXPECT_EQ(candle.kind, kElemHotspot);
    EXPECT_EQ(candle.code, flame.code);
    // The insert reports false for a code already in the set, so two candles wanting the same item
    // fail here.
    EXPECT_TRUE(taken.insert(candle.code).second);
    EXPECT_EQ(gInventoryItems[candle.code].group, -1);
  }
  for (int32_t item : {119, 120}) EXPECT_EQ(gInventoryItems[item].group, -1) << item;
  EXPECT_STREQ(gInventoryItems[119].picture, "ho_wizardsecretroom/ho_secretroom_inv_hammer");
  EXPECT_STREQ(gInventoryItems[120].picture, "ho_wizardsecretroom/ho_secretroom_inv_key");
  // The portal's hotspot takes nothing: its code names no item.
  EXPECT_TRUE(Named(third[93], "hs_secretroom1_portal"));
  // A code at or past the table's size is the index of no item, so no carried item can equal it.
  EXPECT_GE(third[93].code, static_cast<int32_t>(std::size(gInventoryItems)));
}

// Element states a new game gives the rows; every row not listed starts at 0.
const std::map<int, int> kStartStates[] = {
    {{1, 6}},
    {{1, 6}, {80, 2}, {81, 4}, {82, 7}, {83, 3}, {84, 4}, {85, 7}, {86, 3}},
    {{1, 6}, {85, 4}, {86, 4}, {87, 4}, {88, 4}, {89, 4}, {90, 3}, {91, 6}, {93, 4}},
};
// Names the visit's find list must hold whatever the seed. The first visit has none, so its list
// comes from the pool alone.
const std::vector<std::string> kAlwaysWanted[] = {{}, {"sr_hammer", "sr_key", "sr_bookmark"}, {"sr_magicpowder"}};

TEST(WizardSecretRoomTables, ANewGameStartsTheVisitsAndPicksThreeListsWithNoNameInCommon) {
  // The picks are random, so one game proves little. Each seed gives a repeatable game, and the
  // trace names the seed that failed.
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    // Lives for one game: the three visits share it in order, while the next seed starts empty,
    // since different games may well pick the same names.
    std::set<std::string> wantedHere;
    for (int i = 0; i < 3; ++i) {
      const StageProgress& p = progress.GetStageProgress(kStages[i]);
      SCOPED_TRACE("visit " + std::to_string(i + 1) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, kStartStates[i]);
      const scenerows::PickedList list = scenerows::PickedFindList(p, kVisits[i], i == 0);
      // A fatal failure inside the helper only leaves the helper. The macro ends the test here, so
      // that a later visit is not judged after a broken check.
      ASSERT_NO_FATAL_FAILURE(scenerows::ExpectFindList(p, list, kAlwaysWanted[i], wantedHere));
    }
  }
}

}  // namespace
