// The palacegarden's tables: what its own rows claim beyond the rules every
// location's tables keep.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "game/content/tableindex.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"
#include "tests/game/content/scenerowtesting.h"

namespace {

constexpr int kStages[] = {23, 28, 42};
const std::span<const SceneElement> kVisits[] = {gHOElements_palacegarden1, gHOElements_palacegarden2,
                                                 gHOElements_palacegarden3};
constexpr const char* kHot = "ho_palacegarden/ho_courtyard_hot_";

std::string Where(int visit, size_t row) {
  return "visit " + std::to_string(visit + 1) + " row " + std::to_string(row) + " " + kVisits[visit][row].name;
}
bool StartsWith(const char* text, const char* start) { return !std::strncmp(text, start, std::strlen(start)); }
bool IsPlain(const SceneElement& e) { return e.kind == kElemItem && e.code == -1; }

TEST(PalaceGardenTables, ThreeVisitsShareOneSilentlyHalfAmbientTable) {
  const size_t rows[] = {92, 112, 94};
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE("visit " + std::to_string(v + 1));
    const StageRecord& stage = gStageTable[kStages[v]];
    EXPECT_STREQ(stage.name, "ho_palacegarden");
    EXPECT_EQ(kVisits[v].size(), rows[v]);
    EXPECT_EQ(stage.elements, kVisits[v].data());
    EXPECT_EQ(stage.elementCount, static_cast<int32_t>(rows[v]));
    EXPECT_EQ(stage.effects, nullptr);
    EXPECT_EQ(stage.effectCount, 0);
    EXPECT_EQ(stage.ambients, gHOAmbients_palacegarden);
    EXPECT_EQ(stage.ambientCount, 2);
    // The clouds, the top picture and the background recur unchanged.
    for (size_t r = 0; r < 3; ++r) {
      EXPECT_EQ(kVisits[v][r].kind, gHOElements_palacegarden1[r].kind);
      EXPECT_STREQ(kVisits[v][r].picture, gHOElements_palacegarden1[r].picture);
      EXPECT_EQ(kVisits[v][r].pos, gHOElements_palacegarden1[r].pos);
      EXPECT_EQ(kVisits[v][r].speed, gHOElements_palacegarden1[r].speed);
      EXPECT_EQ(kVisits[v][r].interactive, 0);
    }
  }
  ASSERT_EQ(std::size(gHOAmbients_palacegarden), 2u);
  EXPECT_EQ(gHOAmbients_palacegarden[0].loop, 1);
  EXPECT_STREQ(gHOAmbients_palacegarden[0].sound, "015");
  // Kept as the garden has it: neither looped nor repeated, so never heard.
  EXPECT_EQ(gHOAmbients_palacegarden[1].loop, 0);
  EXPECT_EQ(gHOAmbients_palacegarden[1].repeat, 0);
  EXPECT_EQ(gHOAmbients_palacegarden[1].interval, 20000);
}

TEST(PalaceGardenTables, OnePoolOfFindIdsAndItsPictures) {
  std::set<std::string> pools[3];
  for (int v = 0; v < 3; ++v) {
    std::map<std::string, int> seen;
    for (size_t r = 0; r < kVisits[v].size(); ++r) {
      const SceneElement& e = kVisits[v][r];
      SCOPED_TRACE(Where(v, r));
      if (!IsPlain(e)) {
        // Every hotspot, story and state picture is a "hot_" one.
        if (r > 2 && e.kind != kElemGem) {
          EXPECT_TRUE(StartsWith(e.picture, kHot)) << e.picture;
        }
        continue;
      }
      pools[v].insert(e.name);
      const std::string word = std::string(e.name).substr(3);
      std::string picture = "ho_palacegarden/ho_courtyard_" + word;
      if (word == "sea_shell") picture = "ho_palacegarden/ho_courtyard_seashell";
      if (word == "button") picture = "ho_palacegarden/ho_courtyard_coin";
      if (word == "butterfly" || word == "ribbon" || word == "arrow" || word == "shield")
        picture += ++seen[word] == 1 ? "01" : "02";
      EXPECT_EQ(picture, e.picture);
    }
  }
  EXPECT_EQ(pools[0].size(), 75u);
  std::set<std::string> withNet = pools[0];
  withNet.insert("cu_net");
  EXPECT_EQ(pools[1], withNet);
  // The silhouettes list the second visit's rows in its order.
  for (size_t r = 3; r <= 82; ++r) {
    EXPECT_TRUE(IsPlain(gHOElements_palacegarden3[r])) << Where(2, r);
    EXPECT_STREQ(gHOElements_palacegarden3[r].name, gHOElements_palacegarden2[r].name) << Where(2, r);
  }
}

// The rows of one visit whose code is this.
std::vector<const SceneElement*> WithCode(std::span<const SceneElement> rows, int32_t code, int32_t kind) {
  std::vector<const SceneElement*> found;
  for (const SceneElement& e : rows)
    if (e.code == code && e.kind == kind) found.push_back(&e);
  return found;
}

TEST(PalaceGardenTables, TheChainsHoldTogether) {
  const auto& one = gHOElements_palacegarden1;
  // Net -> stuck papyrus -> crumpled papyrus where it was stuck -> mangle ->
  // flat papyri where the mangle stands; no effect, no dialog object.
  for (int32_t code : {54, 55}) {
    const auto hotspots = WithCode(one, code, kElemHotspot);
    const auto items = WithCode(one, code, kElemItem);
    ASSERT_EQ(hotspots.size(), 1u) << code;
    ASSERT_EQ(items.size(), 1u) << code;
  }
  const SceneElement& stuck = *WithCode(one, 54, kElemHotspot)[0];
  const SceneElement& crumpled = *WithCode(one, 55, kElemItem)[0];
  const SceneElement& mangle = *WithCode(one, 55, kElemHotspot)[0];
  const auto flat = WithCode(one, 1101, kElemItem);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(crumpled.pos, stuck.pos);
  EXPECT_EQ(flat[0]->pos, mangle.pos);
  EXPECT_STREQ(crumpled.picture, stuck.picture);
  EXPECT_STREQ(flat[0]->picture, stuck.picture);
  EXPECT_EQ(flat[0]->group, -1) << "the dialog comes from the reaction";
  EXPECT_EQ(crumpled.visibleAtStart, 0);
  EXPECT_EQ(flat[0]->visibleAtStart, 0);

  // The statues: each code has one fragment, one hotspot and one piece; a
  // statue's hotspots stack at one point, and only its highest code shows
  // at start, so its pieces go in from the top down.
  const auto& two = gHOElements_palacegarden2;
  const std::vector<std::vector<int32_t>> statues = {{58, 57, 56}, {61, 60, 59}, {63, 62}};
  for (const std::vector<int32_t>& statue : statues) {
    const SceneElement& top = *WithCode(two, statue[0], kElemHotspot).at(0);
    for (int32_t code : statue) {
      SCOPED_TRACE("code " + std::to_string(code));
      const auto fragments = WithCode(two, code, kElemItem);
      const auto hotspots = WithCode(two, code, kElemHotspot);
      const auto pieces = WithCode(two, code, kElemPicture);
      ASSERT_EQ(fragments.size(), 1u);
      ASSERT_EQ(hotspots.size(), 1u);
      ASSERT_EQ(pieces.size(), 1u);
      EXPECT_STREQ(fragments[0]->name, "cu_stonefragment");
      EXPECT_STREQ(fragments[0]->picture, pieces[0]->picture);
      EXPECT_EQ(pieces[0]->visibleAtStart, 0);
      EXPECT_STREQ(pieces[0]->sound, "010");
      EXPECT_STREQ(hotspots[0]->name, top.name);
      EXPECT_STREQ(hotspots[0]->picture, top.picture);
      EXPECT_EQ(hotspots[0]->pos, top.pos);
      EXPECT_EQ(hotspots[0]->visibleAtStart, code == statue[0] ? 1 : 0);
      // A fragment fits its own hotspot only: no hotspot takes its group.
      EXPECT_EQ(hotspots[0]->subCode, -1);
      EXPECT_EQ(std::string(gInventoryItems[code].itemId).rfind("hs_courtyard2_", 0), 0u);
      // The silhouettes show the piece where the second visit set it.
      const auto standing = WithCode(gHOElements_palacegarden3, -1, kElemPicture);
      bool stands = false;
      for (const SceneElement* e : standing)
        stands |= !std::strcmp(e->picture, pieces[0]->picture) && e->pos == pieces[0]->pos;
      EXPECT_TRUE(stands);
    }
  }
  EXPECT_EQ(WithCode(two, 1101, kElemItem).size(), 1u) << "the jewel box";
  EXPECT_EQ(WithCode(two, 1101, kElemPicture).size(), 1u) << "the stone tablet";
  for (const SceneElement& e : gHOElements_palacegarden3) {
    EXPECT_NE(e.kind, kElemHotspot) << e.id;
    EXPECT_EQ(e.code, -1) << e.id;
  }

  // Nothing of the garden is carried elsewhere: no other table uses 54-63.
  for (const ContentTableInfo& table : GetContentTables()) {
    if (!StartsWith(table.name, "gHOElements_") || StartsWith(table.name, "gHOElements_palacegarden")) continue;
    const auto* rows = static_cast<const SceneElement*>(table.data);
    for (int32_t r = 0; r < table.rows; ++r) {
      EXPECT_FALSE(rows[r].code >= 54 && rows[r].code <= 63) << table.name << " row " << r;
      EXPECT_FALSE(rows[r].subCode >= 3 && rows[r].subCode <= 5) << table.name << " row " << r;
    }
  }
}

TEST(PalaceGardenTables, ANewGameListsTheStoryItemsFirst) {
  const std::vector<std::string> always[] = {
      {"cu_scoop_net", "cu_crumpledpapyrus", "cu_flatpapyri"}, {"cu_stonefragment", "cu_jewelbox"}, {}};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> wantedInGarden;
    for (int v = 0; v < 3; ++v) {
      SCOPED_TRACE("visit " + std::to_string(v + 1) + " seed " + std::to_string(seed));
      const StageProgress& p = progress.GetStageProgress(kStages[v]);
      ASSERT_TRUE(p.IsActive());
      const scenerows::PickedList list = scenerows::PickedFindList(p, kVisits[v], v == 2);
      ASSERT_NO_FATAL_FAILURE(scenerows::ExpectFindList(p, list, always[v], wantedInGarden));
      for (const scenerows::PickedEntry& d : list.entries)
        if (!std::strcmp(d.row->name, "cu_stonefragment")) {
          EXPECT_EQ(d.count, 8);
        }
      // Each statue shows its top hotspot only; the pieces wait hidden.
      if (v == 1) {
        for (int32_t id = 93; id <= 100; ++id)
          EXPECT_EQ(p.elementStates[id], id == 95 || id == 98 || id == 100 ? 4 : 5) << id;
        for (int32_t id = 101; id <= 108; ++id) EXPECT_EQ(p.elementStates[id], 7) << id;
      }
    }
  }
}

}  // namespace
