// The cave's tables against the location's own claims: sizes and fixed
// fields, how the three visits share their rows, where the objects stand
// (with the sizes of the pictures the build made), the start states and find
// lists a new game picks from them, and the effect and ambient rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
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

using namespace scenerows;

// Holds the cave's element, effect and ambient tables to fixed expectations, so that a changed
// row, count or order fails here. kVisits pairs each visit's number with its rows, and
// kVisitStages, kStartStates and kAlwaysWanted list their entries in the same order, so one loop
// index selects matching data from all of them. Some tests read the tables directly; the new game
// test builds a C_PlayerProgress from gStageTable and checks what it started and picked. A visit
// added or moved in one array has to be added or moved in the others too.
constexpr int kVisitStages[] = {2, 15, 88};

struct Visit {
  int number;  // 1 to 3
  std::span<const SceneElement> rows;
};
// The spans view the tables without copying them, so rows.data() is the table's own address and
// can be compared with a stage's elements pointer.
const Visit kVisits[] = {{1, gHOElements_maiacave1}, {2, gHOElements_maiacave2}, {3, gHOElements_maiacave3}};

// Reads v.rows[row] unchecked, so row must be a valid index of that visit.
std::string Where(const Visit& v, size_t row) {
  return "visit " + std::to_string(v.number) + " row " + std::to_string(row) + " " + v.rows[row].name;
}

TEST(CaveTables, SizesFixedFieldsAndTheStagesThatUseThem) {
  EXPECT_EQ(std::size(gHOElements_maiacave1), 93u);
  EXPECT_EQ(std::size(gHOEffects_maiacave), 4u);
  EXPECT_EQ(std::size(gHOAmbients_maiacave), 2u);
  EXPECT_EQ(std::size(gHOElements_maiacave2), 85u);
  EXPECT_EQ(std::size(gHOElements_maiacave3), 85u);
  for (int i = 0; i < 3; ++i) {
    const StageRecord& stage = gStageTable[kVisitStages[i]];
    EXPECT_STREQ(stage.name, "ho_maiacave");
    // Compares addresses: the stage must point at this very table, and another table with equal
    // rows would fail.
    EXPECT_EQ(stage.elements, kVisits[i].rows.data());
    EXPECT_EQ(stage.elementCount, static_cast<int32_t>(kVisits[i].rows.size()));
    EXPECT_EQ(stage.effects, gHOEffects_maiacave);
    EXPECT_EQ(stage.effectCount, 4);
    EXPECT_EQ(stage.ambients, gHOAmbients_maiacave);
    EXPECT_EQ(stage.ambientCount, 2);
  }
  for (const PendingTableRef& ref : GetPendingTableRefs())
    EXPECT_EQ(std::string(ref.target).find("maiacave"), std::string::npos) << ref.target << " is still to come";

  for (const Visit& v : kVisits) {
    for (size_t r = 0; r < v.rows.size(); ++r) {
      const SceneElement& e = v.rows[r];
      SCOPED_TRACE(Where(v, r));
      // Ids are the row numbers, so inserting or removing a row means renumbering those after it.
      // With 93 rows in the longest table the highest id is 92.
      EXPECT_EQ(e.id, static_cast<int32_t>(r));
      EXPECT_LT(e.id, 120);
      EXPECT_EQ(e.subCode, -1);
      EXPECT_EQ(e.group, -1);
      EXPECT_EQ(e.speed, TPoint(0, 0));
      EXPECT_EQ(e.endPos, TPoint(0, 0));
      EXPECT_NE(e.code, 4);
      // A code of -1 marks a row without a link. Any other code has to lie below the size of
      // gInventoryItems; hotspots are left to the hotspot test, which checks both bounds.
      if (e.code != -1 && e.kind != kElemHotspot) {
        ASSERT_LT(e.code, static_cast<int32_t>(std::size(gInventoryItems)));
      }
      if (IsPlainItem(e)) {
        EXPECT_EQ(e.flag, 0);
        EXPECT_EQ(e.visibleAtStart, 1);
        EXPECT_EQ(e.interactive, 1);
        EXPECT_STREQ(e.sound, "");
        // rfind with start position 0 can match only at the beginning, so a result of 0 means the
        // name starts with the prefix.
        EXPECT_EQ(std::string(e.name).rfind("mc_", 0), 0u);
        EXPECT_EQ(std::string(e.picture).rfind("ho_maiacave/ho_maiacave_", 0), 0u);
      }
      if (e.kind == kElemHotspot) {
        EXPECT_EQ(std::string(e.name).rfind("hs_maiacave" + std::to_string(v.number) + "_", 0), 0u);
      }
    }
    // The background leads, shows the location and takes no click.
    EXPECT_EQ(v.rows[0].kind, kElemBackground);
    EXPECT_STREQ(v.rows[0].picture, "ho_maiacave/ho_maiacave_bg.jpg");
    EXPECT_EQ(v.rows[0].interactive, 0);
  }
}

// Visit 1's common row r in visit 2, or -1 where visit 2 dropped it.
int SecondVisitRow(int r) { return r < 11 ? r : r > 12 ? r - 1 : -1; }

TEST(CaveTables, TheVisitsShareTheCommonRows) {
  // Item names whose place is the same in visits 1 and 2. An item of the common rows that is not
  // named here must stand elsewhere in visit 2.
  const std::set<std::string> kept = {
      "mc_shield", "mc_saturn", "mc_barrel",      "mc_sack",   "mc_dident", "mc_lace",  "mc_knife",    "mc_pineapple",
      "mc_bow",    "mc_flag",   "mc_fruitplate",  "mc_spade",  "mc_ladder", "mc_scroll", "mc_belt",    "mc_chain",
      "mc_pan",    "mc_scarf",  "mc_candlestick", "mc_ivy",    "mc_rake",   "mc_clay_pot", "mc_butterfly"};
  // A set merges duplicates, so a name typed twice above would show up here as a smaller size.
  ASSERT_EQ(kept.size(), 23u);
  const auto& one = gHOElements_maiacave1;
  const auto& two = gHOElements_maiacave2;
  const auto& three = gHOElements_maiacave3;
  int keptInPlace = 0, moved = 0;
  // Rows 0 to 82 are the common part; visit 1's rows 83 to 92 lie beyond it and are not compared.
  for (int r = 0; r <= 82; ++r) {
    SCOPED_TRACE("common row " + std::to_string(r) + " " + one[r].name);
    // Visit 3 repeats visit 1's rows and places; only the bread and the
    // knife lose their links.
    EXPECT_EQ(three[r].pos, one[r].pos);
    // Row 12 is a hotspot in visit 1 and the bread in visit 3, so only the position is compared
    // between the two.
    if (r == 12) {
      EXPECT_EQ(one[r].kind, kElemHotspot);
      EXPECT_TRUE(IsPlainItem(three[r]));
      EXPECT_STREQ(three[r].name, "mc_bread");
    } else {
      EXPECT_EQ(three[r].kind, one[r].kind);
      EXPECT_STREQ(three[r].name, one[r].name);
      EXPECT_STREQ(three[r].picture, one[r].picture);
      EXPECT_EQ(three[r].code, Named(one[r], "mc_knife") ? -1 : one[r].code);
    }
    // Row 10 maps to 10, rows 11 and 12 to -1, row 13 to 12 and row 82 to 81.
    const int r2 = SecondVisitRow(r);
    if (r2 < 0) continue;
    EXPECT_STREQ(two[r2].name, one[r].name);
    EXPECT_STREQ(two[r2].picture, one[r].picture);
    EXPECT_EQ(two[r2].kind, one[r].kind);
    if (one[r].kind != kElemItem) {
      EXPECT_EQ(two[r2].pos, one[r].pos) << "the background and the pictures stay";
    } else if (kept.count(one[r].name)) {
      EXPECT_EQ(two[r2].pos, one[r].pos);
      ++keptInPlace;
    } else {
      EXPECT_NE(two[r2].pos, one[r].pos);
      ++moved;
    }
  }
  // The two counts add up to 78 of the 81 rows that visit 2 keeps; the other three are not items
  // and took the fixed place branch.
  EXPECT_EQ(keptInPlace, 23);
  EXPECT_EQ(moved, 55);
  // The mortar is findable in visits 1 and 3 and a hotspot elsewhere in visit 2.
  EXPECT_STREQ(one[11].name, "mc_mortar");
  // Visit 2 drops two common rows but puts this hotspot in slot 11, which is why the later rows
  // shift by one and not by two.
  EXPECT_EQ(two[11].kind, kElemHotspot);
  EXPECT_STREQ(two[11].picture, one[11].picture);
  EXPECT_NE(two[11].pos, one[11].pos);

  for (const Visit& v : kVisits) {
    SCOPED_TRACE("visit " + std::to_string(v.number));
    std::map<std::string, int> items, gems;
    for (const SceneElement& e : v.rows) {
      if (e.kind == kElemItem) ++items[e.name];
      if (e.kind == kElemGem) {
        ++gems[e.name];
        EXPECT_STREQ(e.picture, "gui/gem");
      }
      if (Named(e, "mc_dipper") || Named(e, "mc_curtain")) {
        EXPECT_EQ(e.kind, kElemPicture);
      }
    }
    // Indexing the map with a missing name adds it with count 0, so an absent star fails as 0
    // against 3.
    EXPECT_EQ(items["mc_star"], 3);
    EXPECT_EQ(items["mc_pendant"], 2);
    for (const auto& [name, count] : items)
      if (name != "mc_star" && name != "mc_pendant") {
        EXPECT_EQ(count, 1) << name;
      }
    // Comparing the whole map also catches a gem row under any other name.
    EXPECT_EQ(gems, (std::map<std::string, int>{{"gem", 2}}));
    // The necklace is one of the pendant's pictures.
    for (const SceneElement& e : v.rows)
      if (std::strstr(e.picture, "necklace")) {
        EXPECT_STREQ(e.name, "mc_pendant");
      }
  }
}

TEST(CaveTables, EveryObjectHasPixelsOfItsOwnAboveTheBottomStrip) {
  for (const Visit& v : kVisits) {
    ExpectPlacedByOurRules(v.rows, [&](size_t r) { return Where(v, r); });
    // A plain item's mask has pixels to click.
    for (size_t r = 0; r < v.rows.size(); ++r)
      if (IsPlainItem(v.rows[r])) {
        EXPECT_GT(MaskPixels(v.rows[r]), 0u) << Where(v, r);
      }
  }
}

// The rows of a visit whose start state is not 0, as the location lists them.
const std::map<int, int32_t> kStartStates[] = {
    {{28, 2}, {88, 2}, {85, 3}, {86, 3}, {89, 3}, {12, 4}, {83, 4}, {87, 4}, {19, 6}, {63, 6}, {84, 7}},
    {{82, 3}, {11, 4}, {18, 6}, {62, 6}},
    {{19, 6}, {63, 6}},
};
const std::vector<std::string> kAlwaysWanted[] = {
    {"mc_knife", "mc_scrying_bowl", "mc_key", "mc_broom", "mc_crumbs"},
    {"mc_mushroom_powder"},
    {},
};

TEST(CaveTables, ANewGameStartsEachVisitAndPicksItsFindList) {
  int knifeRows = 0;
  // Each seed is one new game, and the seed in the trace lets a failing game be repeated.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    TRandom random;
    random.Seed(seed);
    // The progress object is given a pointer to random, which is declared first and therefore
    // destroyed after it.
    C_PlayerProgress progress(gStageTable, &random);
    // One set is handed to ExpectFindList for all three visits of a game; the next seed starts
    // with an empty one.
    std::set<std::string> wantedInCave;
    for (int i = 0; i < 3; ++i) {
      const Visit& v = kVisits[i];
      const StageProgress& p = progress.GetStageProgress(kVisitStages[i]);
      SCOPED_TRACE("visit " + std::to_string(v.number) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      ExpectStartStates(p, kStartStates[i]);
      const PickedList list = PickedFindList(p, v.rows, v.number == 3);
      // A fatal failure inside a helper only leaves the helper, so this wrapper is needed to end
      // the test as well.
      ASSERT_NO_FATAL_FAILURE(ExpectFindList(p, list, kAlwaysWanted[i], wantedInCave));
      for (const PickedEntry& d : list.entries) knifeRows += Named(*d.row, "mc_knife");
    }
  }
  // Visit 1 always wants the knife, giving one per game over 60 games; a knife picked in a later
  // visit would push the total higher.
  EXPECT_EQ(knifeRows, 60) << "the knife is wanted in visit 1 only";
}

TEST(CaveTables, TheHotspotsTakeItemsTheStoryHandsOut) {
  // Visit 1's chains stay within the visit; visit 2's mortar takes the
  // garden's mushroom.
  for (const Visit& v : kVisits)
    for (size_t r = 0; r < v.rows.size(); ++r) {
      const SceneElement& hotspot = v.rows[r];
      if (hotspot.kind != kElemHotspot) continue;
      SCOPED_TRACE(Where(v, r));
      // Unlike other rows, a hotspot may not have code -1. Both bounds are asserted because the
      // code indexes gInventoryItems below.
      ASSERT_GE(hotspot.code, 0);
      ASSERT_LT(hotspot.code, static_cast<int32_t>(std::size(gInventoryItems)));
      bool handedOut = false;
      // An item row hands out what a hotspot takes when their codes are equal; one match among the
      // visit's rows is enough.
      for (const SceneElement& item : v.rows) handedOut |= item.kind == kElemItem && item.code == hotspot.code;
      if (v.number == 1) {
        EXPECT_TRUE(handedOut);
      } else {
        // Only visit 2 gets here, since visit 3 is checked below to have no hotspots.
        EXPECT_EQ(std::string(gInventoryItems[hotspot.code].itemId).rfind("hs_maiagarden2_", 0), 0u);
      }
    }
  EXPECT_TRUE(std::none_of(std::begin(gHOElements_maiacave3), std::end(gHOElements_maiacave3),
                           [](const SceneElement& e) { return e.kind == kElemHotspot || IsStoryRow(e); }));
}

TEST(CaveTables, EffectsAndAmbientSounds) {
  std::set<std::string> scripts;
  for (size_t i = 0; i < std::size(gHOEffects_maiacave); ++i) {
    const SceneEffect& effect = gHOEffects_maiacave[i];
    SCOPED_TRACE("effect " + std::to_string(i));
    // Effect ids count from 1, while element and ambient ids count from 0.
    EXPECT_EQ(effect.id, static_cast<int32_t>(i) + 1);
    EXPECT_STREQ(effect.name, "");
    EXPECT_EQ(effect.active, 1);
    EXPECT_EQ(effect.flag2, 0);
    EXPECT_EQ(effect.reserved, TPoint(0, 0));
    EXPECT_EQ(effect.pos, TPoint(0, 0)) << "the script places its fire";
    const std::string script = effect.script;
    EXPECT_EQ(script.rfind("effects/maiacave_fire_", 0), 0u) << script;
    // The script path is joined to QZ_DATA_SOURCE and must exist on disk when the test runs.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(QZ_DATA_SOURCE) / script)) << script;
    scripts.insert(script);
  }
  // Four rows giving four set entries means that no two effects share a script.
  EXPECT_EQ(scripts.size(), 4u);
  for (size_t i = 0; i < std::size(gHOAmbients_maiacave); ++i) {
    const AmbientSound& sound = gHOAmbients_maiacave[i];
    SCOPED_TRACE("ambient sound " + std::to_string(i));
    EXPECT_EQ(sound.id, static_cast<int32_t>(i));
    EXPECT_EQ(sound.reserved1, -1);
    EXPECT_EQ(sound.reserved2, -1);
    // Exactly one of the two may be set. A repeated sound needs an interval from 5000 to 45000,
    // and a looped one carries -1.
    EXPECT_NE(sound.loop, sound.repeat) << "each is either looped or repeated";
    if (sound.repeat) {
      EXPECT_GE(sound.interval, 5000);
      EXPECT_LE(sound.interval, 45000);
    } else {
      EXPECT_EQ(sound.interval, -1);
    }
    EXPECT_EQ(std::strlen(sound.sound), 3u) << sound.sound;
  }
}

}  // namespace
