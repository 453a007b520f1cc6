// The clearing's tables: what its own rows claim beyond the rules every
// location's tables keep: which stage plays which table, the pool the three
// visits share and where each places it, the mosaic standing where its holes
// are, items that fit by code alone, and what a new game starts and picks.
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

struct Visit {
  int number;
  int stage;
  std::span<const SceneElement> rows;
};
const Visit kVisits[] = {{1, 34, gHOElements_clearing1}, {2, 45, gHOElements_clearing2}, {3, 48, gHOElements_clearing3}};
const Visit& kFirst = kVisits[0];
const Visit& kSecond = kVisits[1];
const Visit& kThird = kVisits[2];
constexpr int kPoolFirst = 2, kPoolLast = 81;

std::string Where(const Visit& v, size_t row) {
  return "visit " + std::to_string(v.number) + " row " + std::to_string(row) + " " + v.rows[row].name;
}

// The first row of a kind and code, or null.
const SceneElement* RowOf(const Visit& v, int32_t kind, int32_t code) {
  for (const SceneElement& e : v.rows)
    if (e.kind == kind && e.code == code) return &e;
  return nullptr;
}

bool SameRow(const SceneElement& a, const SceneElement& b) {
  return a.id == b.id && a.kind == b.kind && a.code == b.code && a.subCode == b.subCode && a.flag == b.flag &&
         a.group == b.group && !std::strcmp(a.name, b.name) && a.visibleAtStart == b.visibleAtStart &&
         a.interactive == b.interactive && a.speed == b.speed && a.pos == b.pos && a.endPos == b.endPos &&
         !std::strcmp(a.picture, b.picture) && !std::strcmp(a.sound, b.sound);
}

TEST(ClearingTables, TheStoryPlaysTheVisitsInTheirOrder) {
  const int32_t kinds[] = {kStageHOWordList, kStageHOWordList, kStageHOShapes};
  for (int i = 0; i < 3; ++i) {
    const Visit& v = kVisits[i];
    SCOPED_TRACE("visit " + std::to_string(v.number));
    const StageRecord& stage = gStageTable[v.stage];
    EXPECT_STREQ(stage.name, "ho_clearing");
    EXPECT_EQ(stage.kind, kinds[i]);
    EXPECT_EQ(stage.elements, v.rows.data());
    EXPECT_EQ(stage.elementCount, static_cast<int32_t>(v.rows.size()));
    EXPECT_EQ(stage.effects, gHOEffects_clearing);
    EXPECT_EQ(stage.ambients, gHOAmbients_clearing);
    if (i > 0) {
      EXPECT_GT(stage.step, gStageTable[kVisits[i - 1].stage].step);
    }
  }
  // The first visit's hotspots carry the "2" of the names, the second's the "1".
  const char* hotspotIds[] = {"hs_clearing2_", "hs_clearing1_", nullptr};
  for (int i = 0; i < 3; ++i)
    for (const SceneElement& e : kVisits[i].rows)
      if (e.kind == kElemHotspot) {
        ASSERT_NE(hotspotIds[i], nullptr) << Where(kVisits[i], static_cast<size_t>(e.id));
        EXPECT_EQ(std::string(e.name).rfind(hotspotIds[i], 0), 0u) << Where(kVisits[i], static_cast<size_t>(e.id));
      }
}

TEST(ClearingTables, TheVisitsShareOnePoolAndTheSecondMovesMostOfIt) {
  // The pool: 80 rows under 79 find ids, pictures after the find id; the
  // clapper's two rows number theirs in row order.
  std::map<std::string, std::vector<int>> rowsOfId;
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement& e = kFirst.rows[r];
    SCOPED_TRACE(Where(kFirst, static_cast<size_t>(r)));
    ASSERT_EQ(e.kind, kElemItem);
    ASSERT_EQ(std::string(e.name).rfind("ce_", 0), 0u);
    rowsOfId[e.name].push_back(r);
    std::string picture = "ho_clearing/ho_clearing_" + std::string(e.name).substr(3);
    if (!std::strcmp(e.name, "ce_clapper")) picture += rowsOfId[e.name].size() == 1 ? "01" : "02";
    EXPECT_STREQ(e.picture, picture.c_str());
  }
  EXPECT_EQ(rowsOfId.size(), 79u);
  EXPECT_EQ(rowsOfId["ce_clapper"], (std::vector<int>{27, 68}));

  // The third visit repeats the first up to the pool's end, points included;
  // the second keeps names and pictures and moves 61 of the 80 rows.
  int moved = 0;
  std::set<std::pair<int, int>> points;
  for (int r = 0; r <= kPoolLast; ++r) {
    SCOPED_TRACE(Where(kFirst, static_cast<size_t>(r)));
    EXPECT_TRUE(SameRow(kThird.rows[r], kFirst.rows[r]));
    SceneElement second = kSecond.rows[r];
    if (second.pos != kFirst.rows[r].pos) ++moved;
    EXPECT_TRUE(r < kPoolFirst || points.insert({second.pos.x, second.pos.y}).second) << "two rows at one point";
    second.pos = kFirst.rows[r].pos;
    EXPECT_TRUE(SameRow(second, kFirst.rows[r]));
  }
  EXPECT_EQ(moved, 61);
}

TEST(ClearingTables, TheMosaicStandsWhereItsHolesAre) {
  for (int32_t code = 64; code <= 68; ++code) {
    SCOPED_TRACE("stone " + std::to_string(code));
    const SceneElement* hole = RowOf(kSecond, kElemHotspot, code);
    const SceneElement* placed = RowOf(kSecond, kElemPicture, code);
    const SceneElement* piece = RowOf(kSecond, kElemItem, code);
    const SceneElement* first = RowOf(kFirst, kElemPicture, code);
    const SceneElement* third = RowOf(kThird, kElemPicture, code);
    ASSERT_TRUE(hole && placed && piece && first && third);
    EXPECT_EQ(placed->pos, hole->pos);
    EXPECT_EQ(first->pos, hole->pos);
    EXPECT_EQ(third->pos, hole->pos);
    EXPECT_STREQ(piece->picture, placed->picture);
    EXPECT_STREQ(first->picture, placed->picture);
    EXPECT_STREQ(third->picture, placed->picture);
    EXPECT_EQ(std::string(hole->picture), std::string(placed->picture) + "_default");
    // A found stone becomes its own item, though all five share one id.
    const InventoryItemRecord& item = gInventoryItems[code];
    EXPECT_STREQ(item.itemId, "hs_clearing1_piece");
    EXPECT_EQ(std::string(item.picture), "ho_clearing/ho_clearing_inv_mosaic" + std::to_string(code - 63));
  }
  // In the first and third visits the mosaic is decor: no hotspot takes its codes.
  for (const Visit* v : {&kFirst, &kThird})
    for (int32_t code = 64; code <= 68; ++code) EXPECT_EQ(RowOf(*v, kElemHotspot, code), nullptr);
  // The shears appear on the grindstone that sharpens them.
  EXPECT_EQ(RowOf(kFirst, kElemItem, 72)->pos, RowOf(kFirst, kElemHotspot, 71)->pos);
}

TEST(ClearingTables, ItsItemsFitByCodeAloneAndTheLastTwoFitNothing) {
  // No hotspot of any stage widens a fit to the groups of the mosaic stones
  // (2) or the way pieces (1); nothing takes the shears (72) or the way
  // piece (69), and only the first visit's shears carry the code 72.
  int shearsRows = 0;
  for (size_t s = 0; s < std::size(gStageTable); ++s) {
    const StageRecord& stage = gStageTable[s];
    for (int32_t r = 0; r < stage.elementCount; ++r) {
      const SceneElement& e = stage.elements[r];
      SCOPED_TRACE("stage " + std::to_string(s) + " row " + std::to_string(r));
      shearsRows += e.code == 72;
      if (e.kind != kElemHotspot && e.kind != kElemHotspotState) continue;
      EXPECT_NE(e.subCode, 1);
      EXPECT_NE(e.subCode, 2);
      EXPECT_NE(e.code, 69);
      EXPECT_NE(e.code, 72);
    }
  }
  EXPECT_EQ(shearsRows, 1);
}

// The rows of a visit whose start state is not 0, and the find ids always on
// its list.
struct StartOfVisit {
  std::map<int, int32_t> states;
  std::vector<std::string> alwaysWanted;
};
const StartOfVisit kStart[] = {
    {{{1, 6}, {83, 2}, {84, 3}, {87, 3}, {82, 4}, {86, 4}, {88, 6}, {89, 6}, {90, 6}, {91, 6}, {92, 6}, {85, 7}},
     {"ce_crowbar", "ce_rustyshears", "ce_shears"}},
    {{{1, 6}, {82, 2}, {83, 2}, {84, 2}, {85, 2}, {86, 2}, {98, 3}, {87, 4}, {88, 4}, {89, 4}, {90, 4}, {91, 4},
      {92, 7}, {93, 7}, {94, 7}, {95, 7}, {96, 7}, {97, 7}},
     {"ce_mosaic", "ce_waypiece"}},
    {{{1, 6}, {82, 6}, {83, 6}, {84, 6}, {85, 6}, {86, 6}}, {}},
};

TEST(ClearingTables, ANewGameStartsEachVisitAndPicksThreeListsWithoutACommonName) {
  bool clapperPickedInAWordVisit = false;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> wantedHere;
    for (int i = 0; i < 3; ++i) {
      const Visit& v = kVisits[i];
      const StartOfVisit& start = kStart[i];
      const StageProgress& p = progress.GetStageProgress(v.stage);
      SCOPED_TRACE("visit " + std::to_string(v.number) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, start.states);
      const scenerows::PickedList list = scenerows::PickedFindList(p, v.rows, i == 2);
      ASSERT_NO_FATAL_FAILURE(scenerows::ExpectFindList(p, list, start.alwaysWanted, wantedHere));
      // The stones are one entry of five; the clapper one of two, except
      // where silhouettes ask for the one picked row.
      for (const scenerows::PickedEntry& d : list.entries)
        clapperPickedInAWordVisit = clapperPickedInAWordVisit || (i < 2 && d.count == 2);
    }
  }
  EXPECT_TRUE(clapperPickedInAWordVisit);
}

}  // namespace
