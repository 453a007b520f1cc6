// The second forge's tables: what its own rows claim beyond the rules every
// location's tables keep: how the visits hand their find ids on, which find
// ids have several pictures, what the story's hotspots take and where it
// comes from, and what a new game starts and wants in each visit.
#include <gtest/gtest.h>

#include <algorithm>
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

struct ForgeVisit {
  int number;
  int stage;
  std::span<const SceneElement> rows;
};
const ForgeVisit kVisits[] = {{1, 9, gHOElements_hephaistos_b1},
                              {2, 26, gHOElements_hephaistos_b2},
                              {3, 90, gHOElements_hephaistos_b3}};

std::vector<std::string> FindIds(std::span<const SceneElement> rows) {
  std::vector<std::string> ids;
  for (const SceneElement& e : rows)
    if (e.kind == kElemItem) ids.push_back(e.name);
  return ids;
}

// The items the first forge's first visit hands on: those it finds and
// uses nowhere itself.
std::set<int32_t> BroughtFromTheFirstForge() {
  std::set<int32_t> codes;
  for (const SceneElement& e : gHOElements_hephaistos_a1)
    if (e.kind == kElemItem && e.code >= 0 && e.code < 1000) codes.insert(e.code);
  for (std::span<const SceneElement> rows : {std::span<const SceneElement>(gHOElements_hephaistos_a1),
                                             std::span<const SceneElement>(gHOElements_hephaistos_a2),
                                             std::span<const SceneElement>(gHOElements_hephaistos_a3)})
    for (const SceneElement& e : rows)
      if (e.kind == kElemHotspot) codes.erase(e.code);
  return codes;
}

TEST(HephaistosBTables, EachVisitHandsItsFindIdsOnToTheNext) {
  // The second visit: the first visit's named rows 2-84 in order, without
  // the machine, the orbs and the box's hotspot; the pictures among them
  // become findable.
  std::vector<std::string> second;
  for (size_t r = 2; r <= 84; ++r) {
    const SceneElement& e = gHOElements_hephaistos_b1[r];
    if (e.kind == kElemHotspot || Named(e, "hb_machine") || Named(e, "hb_magic_jewel")) continue;
    second.push_back(e.name);
  }
  EXPECT_EQ(FindIds(gHOElements_hephaistos_b2), second);
  for (const char* picture : {"hb_drawn", "hb_barrel", "hb_cover", "hb_jewelbox"}) {
    EXPECT_NE(std::find(second.begin(), second.end(), picture), second.end()) << picture;
    for (const SceneElement& e : gHOElements_hephaistos_b1)
      if (Named(e, picture)) {
        EXPECT_EQ(e.kind, kElemPicture) << picture;
      }
  }

  // The third: the second's without the net, then its own story items.
  std::vector<std::string> third;
  for (const std::string& id : second)
    if (id != "hb_net") third.push_back(id);
  for (const char* story : {"hb_firesteel", "hb_rag", "hb_oil_can", "hb_pearl"}) third.push_back(story);
  EXPECT_EQ(FindIds(gHOElements_hephaistos_b3), third);

  // "hb_machine" is never findable; the second visit shows it repaired.
  for (const ForgeVisit& v : kVisits)
    for (const SceneElement& e : v.rows)
      if (Named(e, "hb_machine")) {
        EXPECT_EQ(e.kind, kElemPicture) << "visit " << v.number;
      }
}

TEST(HephaistosBTables, FourPlainFindIdsHaveSeveralPicturesInEveryVisit) {
  const std::map<std::string, int> several = {{"hb_pendant", 3}, {"hb_jewel", 3}, {"hb_ribbon", 2}, {"hb_butterfly", 2}};
  for (const ForgeVisit& v : kVisits) {
    std::map<std::string, int> rows;
    std::set<std::string> pictures;
    for (const SceneElement& e : v.rows) {
      if (!IsPlainItem(e)) continue;
      ++rows[e.name];
      EXPECT_TRUE(pictures.insert(e.picture).second) << "visit " << v.number << " " << e.picture << " twice";
    }
    for (const auto& [id, count] : rows) {
      const auto listed = several.find(id);
      EXPECT_EQ(count, listed == several.end() ? 1 : listed->second) << "visit " << v.number << " " << id;
    }
  }
}

TEST(HephaistosBTables, EveryHotspotTakesAnItemItsVisitFindsOrTheFirstForgeHandsOn) {
  const std::set<int32_t> brought = BroughtFromTheFirstForge();
  EXPECT_EQ(brought, (std::set<int32_t>{27, 28, 29}));
  for (const ForgeVisit& v : kVisits) {
    SCOPED_TRACE("visit " + std::to_string(v.number));
    std::map<int32_t, int> found, taken;
    for (const SceneElement& e : v.rows) {
      if (e.kind == kElemItem && e.code >= 0 && e.code < 1000) ++found[e.code];
      if (e.kind == kElemHotspot) ++taken[e.code];
    }
    // Every item found here is used here once, on its own hotspot.
    for (const auto& [code, count] : found) {
      EXPECT_EQ(count, 1) << "item " << code;
      EXPECT_EQ(taken[code], 1) << "item " << code << " fits one hotspot";
      EXPECT_STRNE(gInventoryItems[code].itemId, "") << "item " << code;
    }
    for (const auto& [code, count] : taken) {
      EXPECT_EQ(count, 1) << "hotspot code " << code;
      EXPECT_TRUE(found.count(code) || (v.number == 1 && brought.count(code))) << "nothing gives item " << code;
    }
    if (v.number == 2) {
      EXPECT_TRUE(taken.empty());
      for (const SceneElement& e : v.rows) {
        EXPECT_EQ(e.code, -1) << e.id;
        EXPECT_EQ(e.flag, 0) << e.id;
        EXPECT_EQ(e.group, -1) << e.id;
      }
    }
  }
  // No other location has a hotspot of these items.
  for (const StageRecord& stage : std::span(gStageTable, std::size(gStageTable))) {
    if (!stage.elements || std::string(stage.name) == "ho_hephaistos_b") continue;
    for (int32_t r = 0; r < stage.elementCount; ++r)
      if (stage.elements[r].kind == kElemHotspot) {
        EXPECT_TRUE(stage.elements[r].code < 38 || stage.elements[r].code > 45) << stage.name << " row " << r;
      }
  }
}

TEST(HephaistosBTables, ANewGameStartsEachVisitAndPicksItsFindList) {
  struct Start {
    std::map<int32_t, int32_t> states;  // the rows not at 0
    std::vector<std::string> alwaysWanted;
  };
  std::map<int32_t, int32_t> first = {{1, 6}, {2, 6}, {3, 6}, {53, 6}, {55, 6}, {56, 4}, {57, 7}, {64, 3}, {66, 2},
                                      {67, 2}, {68, 3}, {85, 4}, {86, 5}, {87, 7}, {98, 3}, {100, 7}};
  for (int32_t r = 88; r <= 92; ++r) first[r] = 5;
  for (int32_t r = 93; r <= 97; ++r) first[r] = 7;
  const Start starts[] = {
      {first, {"hb_magic_jewel", "hb_key"}},
      {{{1, 6}, {79, 6}}, {}},
      {{{1, 6}, {78, 2}, {79, 2}, {80, 2}, {81, 4}, {82, 5}, {83, 5}, {84, 7}, {85, 7}, {86, 6}, {87, 7}, {88, 6},
        {89, 3}},
       {"hb_firesteel", "hb_rag", "hb_oil_can", "hb_pearl"}},
  };
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> wantedHere;
    for (int i = 0; i < 3; ++i) {
      const ForgeVisit& v = kVisits[i];
      SCOPED_TRACE("visit " + std::to_string(v.number) + " seed " + std::to_string(seed));
      const StageProgress& p = progress.GetStageProgress(v.stage);
      ASSERT_TRUE(p.IsActive());
      ExpectStartStates(p, starts[i].states);
      // The three visits never want one find id twice.
      const PickedList list = PickedFindList(p, v.rows, v.number == 2);
      ASSERT_NO_FATAL_FAILURE(ExpectFindList(p, list, starts[i].alwaysWanted, wantedHere));
    }
  }
}

}  // namespace
