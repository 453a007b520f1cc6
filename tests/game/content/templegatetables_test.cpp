// The temple gate's tables against the location's own claims: the three
// visits share one pool, the pool's pictures, where the visits place it, the
// hammer and squirrel chain and the close-up of the first visit, the four
// boards and their markers of the third, what a new game starts and picks,
// and the effect and ambient rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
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

struct Visit {
  int number;
  int stage;
  std::span<const SceneElement> rows;
};
const Visit kVisits[] = {{1, 33, gHOElements_templegate1}, {2, 41, gHOElements_templegate2},
                         {3, 47, gHOElements_templegate3}};

constexpr size_t kPoolFirst = 2, kPoolLast = 81;

std::string Where(const Visit& v, size_t row) {
  return "visit " + std::to_string(v.number) + " row " + std::to_string(row) + " " + v.rows[row].name;
}

// The ids of a visit's rows of this kind, code and group (INT32_MIN: any).
std::vector<int32_t> RowsOf(const Visit& v, int32_t kind, int32_t code, int32_t group = INT32_MIN) {
  std::vector<int32_t> ids;
  for (const SceneElement& e : v.rows)
    if (e.kind == kind && e.code == code && (group == INT32_MIN || e.group == group)) ids.push_back(e.id);
  return ids;
}

TEST(TempleGateTables, TheStagesPointAtTheLocationsTables) {
  const struct {
    const Visit& visit;
    size_t rows;
    int32_t kind;
    const char* background;
  } cases[] = {{kVisits[0], 93, kStageHOWordList, "ho_templegate/ho_templegate_bg.jpg"},
               {kVisits[1], 84, kStageHOShapes, "ho_templegate/ho_templegate_open_bg.jpg"},
               {kVisits[2], 94, kStageHOWordList, "ho_templegate/ho_templegate_open_bg.jpg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("visit " + std::to_string(c.visit.number));
    const StageRecord& stage = gStageTable[c.visit.stage];
    EXPECT_STREQ(stage.name, "ho_portalofchurch");
    EXPECT_EQ(stage.kind, c.kind);
    EXPECT_EQ(stage.mapLocation, 515);
    EXPECT_EQ(c.visit.rows.size(), c.rows);
    EXPECT_EQ(stage.elements, c.visit.rows.data());
    EXPECT_EQ(stage.elementCount, static_cast<int32_t>(c.rows));
    EXPECT_EQ(stage.effects, gHOEffects_templegate);
    EXPECT_EQ(stage.effectCount, 1);
    EXPECT_EQ(stage.ambients, gHOAmbients_templegate);
    EXPECT_EQ(stage.ambientCount, 2);
    EXPECT_STREQ(c.visit.rows[0].picture, c.background);
    EXPECT_EQ(c.visit.rows[1].kind, kElemOverlay);
    EXPECT_STREQ(c.visit.rows[1].picture, "ho_templegate/ho_templegate_shine");
  }
}

TEST(TempleGateTables, TheVisitsShareOnePoolOfEightyFindIdsWithTheirPictures) {
  // The pictures that do not follow the find id.
  const std::map<std::string, std::string> exceptions = {
      {"tg_stagbeetle", "stog_beetle"}, {"tg_bandage", "bondage"},         {"tg_sandal", "sandall"},
      {"tg_blue_pot", "pot"},           {"tg_knitting_pin", "knitting_pins"}, {"tg_flyflap", "fly_flapper"}};
  std::set<std::string> findIds;
  int excepted = 0;
  for (size_t r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement& first = kVisits[0].rows[r];
    for (const Visit& v : kVisits) {
      const SceneElement& e = v.rows[r];
      SCOPED_TRACE(Where(v, r));
      EXPECT_EQ(e.kind, kElemItem);
      EXPECT_EQ(e.code, -1);
      EXPECT_STREQ(e.name, first.name);
      EXPECT_STREQ(e.picture, first.picture);
    }
    const std::string name = first.name;
    ASSERT_EQ(name.rfind("tg_", 0), 0u) << name;
    const auto exception = exceptions.find(name);
    excepted += exception != exceptions.end();
    const std::string word = exception != exceptions.end() ? exception->second : name.substr(3);
    EXPECT_EQ(std::string(first.picture), "ho_templegate/ho_templegate_" + word) << name;
    EXPECT_TRUE(findIds.insert(name).second) << name << " stands on two rows";
  }
  EXPECT_EQ(findIds.size(), 80u);
  EXPECT_EQ(excepted, 6);
  // Beyond the pool only the story's two find ids, on rows of their own.
  for (const Visit& v : kVisits)
    for (size_t r = kPoolLast + 1; r < v.rows.size(); ++r)
      if (v.rows[r].kind == kElemItem) {
        EXPECT_TRUE(!std::strcmp(v.rows[r].name, "tg_hammer") || !std::strcmp(v.rows[r].name, "tg_waypiece"))
            << Where(v, r);
      }
}

TEST(TempleGateTables, TheSecondVisitKeepsTheFirstsPlacesButThreeAndTheThirdMovesMost) {
  std::set<size_t> moved2;
  size_t moved3 = 0;
  for (size_t r = kPoolFirst; r <= kPoolLast; ++r) {
    if (kVisits[1].rows[r].pos != kVisits[0].rows[r].pos) moved2.insert(r);
    moved3 += kVisits[2].rows[r].pos != kVisits[0].rows[r].pos;
  }
  EXPECT_EQ(moved2, (std::set<size_t>{51, 60, 61}));
  EXPECT_GT(moved3, 40u);
}

TEST(TempleGateTables, TheHammerCracksTheNutsAndWakesTheSquirrel) {
  const Visit& v = kVisits[0];
  // Item 73: found on row 82, taken by hotspot 84, answered by picture 85.
  EXPECT_EQ(RowsOf(v, kElemItem, 73), std::vector<int32_t>{82});
  EXPECT_EQ(RowsOf(v, kElemHotspot, 73), std::vector<int32_t>{84});
  EXPECT_EQ(RowsOf(v, kElemPicture, 73), std::vector<int32_t>{85});
  EXPECT_STREQ(v.rows[85].sound, "041");
  EXPECT_EQ(v.rows[84].pos, v.rows[85].pos);
  EXPECT_EQ(gInventoryItems[73].group, -1);
  // No other hotspot of the location takes the hammer, and none takes the
  // way pieces: they leave with the inventory.
  for (const Visit& visit : kVisits)
    for (const SceneElement& e : visit.rows)
      if (e.kind == kElemHotspot || e.kind == kElemHotspotState) {
        EXPECT_EQ(e.subCode, -1) << Where(visit, e.id);
        EXPECT_TRUE(e.code != 75 && e.code != 76 && (e.code != 73 || (visit.number == 1 && e.id == 84)))
            << Where(visit, e.id);
      }

  // The squirrel: sitting (86, shown), jumping down once (87, group 4) and
  // eating (88, group 5); tag 74 names no inventory item.
  EXPECT_EQ(RowsOf(v, kElemAnim, 74), (std::vector<int32_t>{86, 87, 88}));
  EXPECT_STREQ(gInventoryItems[74].itemId, "");
  EXPECT_STREQ(gInventoryItems[74].picture, "");
  const struct {
    int32_t id, group;
    uint8_t visible, pingPong;
    const char* picture;
  } squirrel[] = {{86, -1, 1, 1, "ho_templegate/templegate_squirrel_1.xml"},
                  {87, 4, 0, 0, "ho_templegate/templegate_squirrel_2.xml"},
                  {88, 5, 0, 1, "ho_templegate/templegate_squirrel_3.xml"}};
  for (const auto& s : squirrel) {
    const SceneElement& e = v.rows[s.id];
    SCOPED_TRACE(Where(v, s.id));
    EXPECT_EQ(e.group, s.group);
    EXPECT_EQ(e.visibleAtStart, s.visible);
    EXPECT_EQ(e.interactive, s.pingPong);
    EXPECT_EQ(e.flag, 0);  // the jump stops at its end and hands over
    EXPECT_STREQ(e.picture, s.picture);
  }

  // The close-up of group 17001: its hotspot, its window, the way piece.
  std::vector<int32_t> closeUp;
  for (const SceneElement& e : v.rows)
    if (e.group == 17001) closeUp.push_back(e.id);
  EXPECT_EQ(closeUp, (std::vector<int32_t>{83, 89, 90}));
  EXPECT_EQ(v.rows[83].kind, kElemItem);
  EXPECT_EQ(v.rows[83].code, 75);
  EXPECT_EQ(v.rows[89].kind, kElemHotspotState);
  EXPECT_EQ(v.rows[90].kind, kElemPicture);
  for (int32_t item : {75, 76}) {
    EXPECT_STREQ(gInventoryItems[item].itemId, "hs_palacehall2_waypiece");
    EXPECT_STREQ(gInventoryItems[item].picture, "ho_templegate/ho_templegate_inv_cubes");
    EXPECT_EQ(gInventoryItems[item].group, 1);
  }
}

TEST(TempleGateTables, EachBoardOfTheThirdVisitHasItsHotspotAndAMarkerOfItsOwn) {
  const Visit& v = kVisits[2];
  std::set<int32_t> markerIds;
  for (int32_t code = 1011; code <= 1014; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const std::vector<int32_t> hotspots = RowsOf(v, kElemHotspot, code);
    ASSERT_EQ(hotspots.size(), 1u);
    EXPECT_STREQ(v.rows[hotspots[0]].name, "hs_palacehall1_ornament");
    const std::vector<int32_t> markers = RowsOf(v, kElemPicture, code, 0);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_STREQ(v.rows[markers[0]].picture, "ho_templegate/ho_templegate_hot_nano");
    // A marker keeps a state of its own, so a solved board removes only it.
    EXPECT_TRUE(markerIds.insert(markers[0]).second);
  }
  EXPECT_EQ(markerIds, (std::set<int32_t>{88, 89, 90, 91}));
  // The fourth board opens the gate (the first picture of code 1011 and
  // group -1) and bares the way piece (the first item of code 76).
  EXPECT_EQ(RowsOf(v, kElemPicture, 1011, -1), std::vector<int32_t>{86});
  EXPECT_EQ(RowsOf(v, kElemItem, 76), std::vector<int32_t>{87});
  EXPECT_EQ(v.rows[87].flag, 1);
  // The silhouette visit is a pure search.
  for (const SceneElement& e : kVisits[1].rows) {
    EXPECT_TRUE(e.kind != kElemHotspot && e.kind != kElemHotspotState) << Where(kVisits[1], e.id);
    EXPECT_FALSE(e.kind == kElemItem && e.code != -1) << Where(kVisits[1], e.id);
  }
}

TEST(TempleGateTables, ANewGameStartsEachVisitAndPicksFindListsThatNeverOverlap) {
  // The rows whose start state is not 0, and the find ids always wanted.
  const struct {
    std::map<int, int32_t> states;
    std::vector<std::string> alwaysWanted;
  } starts[] = {
      {{{1, 6}, {82, 2}, {83, 3}, {84, 4}, {85, 7}, {90, 7}}, {"tg_hammer", "tg_waypiece"}},
      {{{1, 6}}, {}},
      {{{1, 6}, {82, 4}, {83, 4}, {84, 4}, {85, 4}, {86, 7}, {87, 3}, {88, 6}, {89, 6}, {90, 6}, {91, 6}},
       {"tg_waypiece"}},
  };
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> wantedHere;
    for (int i = 0; i < 3; ++i) {
      const Visit& v = kVisits[i];
      const StageProgress& p = progress.GetStageProgress(v.stage);
      SCOPED_TRACE("visit " + std::to_string(v.number) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, starts[i].states);
      // The story's items are always wanted; the picked names never repeat.
      const scenerows::PickedList list = scenerows::PickedFindList(p, v.rows, v.number == 2);
      ASSERT_NO_FATAL_FAILURE(
          scenerows::ExpectFindList(p, list, starts[i].alwaysWanted, wantedHere, scenerows::Recurs::kStoryItems));
      for (const scenerows::PickedEntry& d : list.entries) EXPECT_EQ(d.count, 1) << d.row->name;
      EXPECT_EQ(p.toFind, 16);
    }
  }
}

TEST(TempleGateTables, EffectAndAmbientSounds) {
  ASSERT_EQ(std::size(gHOEffects_templegate), 1u);
  const SceneEffect& effect = gHOEffects_templegate[0];
  EXPECT_EQ(effect.id, 1);
  EXPECT_EQ(effect.active, 1);
  EXPECT_EQ(effect.pos, TPoint(400, 300));
  EXPECT_STREQ(effect.script, "effects/templegate_atmosphere.lua");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(QZ_DATA_SOURCE) / effect.script));
  ASSERT_EQ(std::size(gHOAmbients_templegate), 2u);
  const AmbientSound& loop = gHOAmbients_templegate[0];
  const AmbientSound& again = gHOAmbients_templegate[1];
  EXPECT_EQ(loop.loop, 1);
  EXPECT_EQ(loop.repeat, 0);
  EXPECT_EQ(loop.interval, -1);
  EXPECT_STREQ(loop.sound, "015");
  EXPECT_EQ(again.loop, 0);
  EXPECT_EQ(again.repeat, 1);
  EXPECT_EQ(again.interval, 10000);
  EXPECT_STREQ(again.sound, "047");
}

}  // namespace
