// The galleon's tables: what its own rows claim beyond the rules every
// location's tables keep.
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

using scenerows::Named;

constexpr int kStages[] = {57, 65, 78};
const std::span<const SceneElement> kVisits[] = {gHOElements_galleon1, gHOElements_galleon2, gHOElements_galleon3};
constexpr int kPoolFirst = 4, kPoolLast = 83;
constexpr int kFirstPlug = 97;

bool SamePoint(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }

// The second visit's row of a first-visit pool row: the spear moved up from
// row 42 to row 28, and the rows between stand one lower.
int SecondRow(int firstRow) {
  if (firstRow == 42) return 28;
  return firstRow >= 28 && firstRow < 42 ? firstRow + 1 : firstRow;
}

TEST(GalleonTables, TheVisitsShareTheirLayersTheEffectAndTheAmbientSounds) {
  for (int i = 0; i < 3; ++i) {
    const StageRecord& stage = gStageTable[kStages[i]];
    SCOPED_TRACE(kStages[i]);
    EXPECT_STREQ(stage.name, "ho_galley");
    EXPECT_EQ(stage.elements, kVisits[i].data());
    EXPECT_EQ(stage.effects, gHOEffects_galleon);
    EXPECT_EQ(stage.effectCount, 1);
    EXPECT_EQ(stage.ambients, gHOAmbients_galleon);
    EXPECT_EQ(stage.ambientCount, 2);
    // The same four layers open every visit: the background set low, the
    // water sliding down from above to y 0, the two halves of the ship.
    const std::span<const SceneElement> rows = kVisits[i];
    EXPECT_EQ(rows[0].kind, kElemBackground);
    EXPECT_TRUE(SamePoint(rows[0].pos, TPoint(0, 482)));
    EXPECT_STREQ(rows[0].picture, "ho_galleon/ho_galleon_bg") << "no .jpg ending";
    EXPECT_EQ(rows[1].kind, kElemWater);
    EXPECT_TRUE(SamePoint(rows[1].speed, TPoint(0, 30)));
    EXPECT_TRUE(SamePoint(rows[1].pos, TPoint(0, -236)));
    EXPECT_TRUE(SamePoint(rows[1].endPos, TPoint(0, 0)));
    for (int r = 0; r < 4; ++r) {
      EXPECT_EQ(rows[r].kind, gHOElements_galleon1[r].kind) << r;
      EXPECT_STREQ(rows[r].picture, gHOElements_galleon1[r].picture) << r;
      EXPECT_TRUE(SamePoint(rows[r].pos, gHOElements_galleon1[r].pos)) << r;
    }
  }
  EXPECT_STREQ(gHOEffects_galleon[0].script, "effects/splash.lua");
  EXPECT_EQ(gHOAmbients_galleon[0].loop, 1);
  EXPECT_EQ(gHOAmbients_galleon[1].repeat, 1);
  EXPECT_EQ(gHOAmbients_galleon[1].interval, 25000);
}

TEST(GalleonTables, OnePoolOf79NamesWithTheSpearMovedInTheSecondVisit) {
  std::set<std::string> ids;
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement& e = gHOElements_galleon1[r];
    SCOPED_TRACE("row " + std::to_string(r) + " " + e.name);
    ids.insert(e.name);
    ASSERT_EQ(std::string(e.name).rfind("gl_", 0), 0u);
    // Only the two jellyfish rows break the picture rule, by a number each.
    const std::string word = r == 5 ? "jellyfish01" : r == 6 ? "jellyfish02" : std::string(e.name + 3);
    EXPECT_EQ(std::string(e.picture), "ho_galleon/ho_galleon_" + word);
    for (const SceneElement& same : {e, gHOElements_galleon2[SecondRow(r)], gHOElements_galleon3[r]}) {
      EXPECT_EQ(same.kind, kElemItem);
      EXPECT_STREQ(same.name, e.name);
      EXPECT_STREQ(same.picture, e.picture);
      EXPECT_EQ(same.code, -1);
      EXPECT_EQ(same.interactive, 1);
    }
  }
  EXPECT_EQ(ids.size(), 79u);
  EXPECT_TRUE(Named(gHOElements_galleon2[28], "gl_spear"));
  EXPECT_TRUE(Named(gHOElements_galleon1[42], "gl_spear"));
}

// Where the pool rows may lie, visit by visit: within the bounds the rows
// the location fixes span, and those rows where it puts them.
TEST(GalleonTables, ThePoolRowsLieWithinTheirVisitsBounds) {
  const struct {
    int visit;
    int minX, maxX, minY, maxY;
    std::map<std::string, TPoint> fixed;
  } cases[] = {
      {0, 0, 753, 0, 475,
       {{"gl_seagull", {581, 0}}, {"gl_unicorn", {158, 0}}, {"gl_chain", {0, 147}}, {"gl_mask", {753, 187}},
        {"gl_coins", {568, 475}}, {"gl_flute", {123, 199}}, {"gl_saw", {240, 310}}}},
      {1, 0, 771, 3, 483,
       {{"gl_chain", {0, 147}}, {"gl_spider", {771, 446}}, {"gl_flying_fish", {705, 3}}, {"gl_chisel", {128, 483}},
        {"gl_flute", {125, 199}}, {"gl_saw", {240, 307}}}},
      {2, 0, 753, 0, 475, {{"gl_coins", {567, 475}}}},
  };
  for (const auto& c : cases) {
    const std::span<const SceneElement> rows = kVisits[c.visit];
    int minX = 800, maxX = -1, minY = 600, maxY = -1;
    for (int r = kPoolFirst; r <= kPoolLast; ++r) {
      minX = std::min(minX, rows[r].pos.x);
      maxX = std::max(maxX, rows[r].pos.x);
      minY = std::min(minY, rows[r].pos.y);
      maxY = std::max(maxY, rows[r].pos.y);
      const auto fixed = c.fixed.find(rows[r].name);
      if (fixed != c.fixed.end()) {
        EXPECT_TRUE(SamePoint(rows[r].pos, fixed->second)) << "visit " << c.visit + 1 << " " << rows[r].name;
      }
    }
    EXPECT_EQ(std::vector<int>({minX, maxX, minY, maxY}), std::vector<int>({c.minX, c.maxX, c.minY, c.maxY}))
        << "visit " << c.visit + 1;
  }
  // The two jellyfish of the first visit.
  EXPECT_TRUE(SamePoint(gHOElements_galleon1[5].pos, TPoint(11, 190)));
  EXPECT_TRUE(SamePoint(gHOElements_galleon1[6].pos, TPoint(537, 10)));
}

TEST(GalleonTables, TheThirdVisitStandsWhereTheFirstDoesButForTheCoins) {
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const bool same = SamePoint(gHOElements_galleon3[r].pos, gHOElements_galleon1[r].pos);
    EXPECT_EQ(same, !Named(gHOElements_galleon1[r], "gl_coins")) << "row " << r;
  }
}

TEST(GalleonTables, TheSecondVisitKeepsExactlyTheListed28Placements) {
  const std::set<std::string> kept = {
      "gl_jellyfish", "gl_bow",    "gl_chain",  "gl_ribbon", "gl_bucket",       "gl_green_crate", "gl_anchor",
      "gl_cart",      "gl_sword",  "gl_bedroll", "gl_fan",   "gl_club",         "gl_spear",       "gl_pillow",
      "gl_sundial",   "gl_shield", "gl_snake",  "gl_dragon", "gl_halberd",      "gl_belt",        "gl_one",
      "gl_crown",     "gl_lute",   "gl_harp",   "gl_sword_sheath", "gl_murene", "gl_apple",       "gl_scroll"};
  int same = 0;
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement &first = gHOElements_galleon1[r], &second = gHOElements_galleon2[SecondRow(r)];
    // Of the jellyfish only the first of the pair stays.
    const bool keeps = kept.count(first.name) && r != 6;
    EXPECT_EQ(SamePoint(first.pos, second.pos), keeps) << first.name << " row " << r;
    same += SamePoint(first.pos, second.pos);
  }
  EXPECT_EQ(same, 28);
}

TEST(GalleonTables, EachPlugHasItsPotAndIsSeatedWhereThePotStands) {
  const std::span<const SceneElement> first = gHOElements_galleon1;
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE("plug " + std::to_string(n));
    const int32_t code = kFirstPlug + n;
    const SceneElement &plug = first[84 + n], &pot = first[89 + n], &seated = first[93 + n];
    EXPECT_TRUE(Named(plug, "gl_cork"));
    EXPECT_EQ(plug.code, code);
    EXPECT_EQ(pot.kind, kElemHotspot);
    EXPECT_EQ(pot.code, code);
    EXPECT_EQ(seated.kind, kElemPicture);
    EXPECT_EQ(seated.code, code);
    EXPECT_EQ(seated.visibleAtStart, 0);
    EXPECT_STREQ(seated.sound, "076");
    EXPECT_TRUE(SamePoint(seated.pos, pot.pos));
    EXPECT_FALSE(SamePoint(plug.pos, pot.pos)) << "the plug lies elsewhere";
    EXPECT_STREQ(seated.picture, plug.picture);
    EXPECT_EQ(std::string(pot.picture), std::string(plug.picture) + "_default");
    // The later visits show it seated as a plain overlay.
    for (const SceneElement& decor : {gHOElements_galleon2[84 + n], gHOElements_galleon3[84 + n]}) {
      EXPECT_EQ(decor.kind, kElemOverlay);
      EXPECT_EQ(decor.code, -1);
      EXPECT_STREQ(decor.picture, seated.picture);
      EXPECT_TRUE(SamePoint(decor.pos, seated.pos));
    }
  }
  // The orange pot, its close-up picture and the pearl share the close-up
  // group; the pot wants the tongs.
  const SceneElement &pearl = first[97], &orangePot = first[98], &window = first[99];
  EXPECT_EQ(orangePot.kind, kElemHotspotState);
  EXPECT_EQ(orangePot.code, first[88].code);
  EXPECT_TRUE(SamePoint(window.pos, orangePot.pos));
  for (const SceneElement* e : {&pearl, &orangePot, &window}) EXPECT_EQ(e->group, 17002);
  EXPECT_EQ(pearl.code, 1101);
  EXPECT_EQ(pearl.flag, 1);
}

TEST(GalleonTables, TheCrateRowsShareOneCornerAndItsItemsComeFromTheirStories) {
  const std::span<const SceneElement> second = gHOElements_galleon2;
  for (int r = 89; r <= 93; ++r) EXPECT_TRUE(SamePoint(second[r].pos, TPoint(225, 383))) << r;
  EXPECT_EQ(second[91].code, second[88].code);  // the net takes the scissors
  EXPECT_EQ(second[92].code, 96);               // the lock the port's key
  EXPECT_EQ(second[93].code, 96);
  // The plugs, the tongs and the scissors belong to the galleon alone; the
  // key comes from the port's first visit.
  for (size_t s = 0; s < std::size(gStageTable); ++s) {
    const StageRecord& stage = gStageTable[s];
    const bool galleon = s == 57 || s == 65;
    for (int32_t r = 0; stage.elements && r < stage.elementCount; ++r) {
      const int32_t code = stage.elements[r].code;
      if (!galleon && code >= kFirstPlug && code <= 102) {
        ADD_FAILURE() << "stage " << s << " row " << r << " names item " << code;
      }
    }
  }
}

// Element states a new game gives the rows; every row not listed starts at 0.
const std::map<int, int> kStartStates[] = {
    {{2, 6},  {3, 6},  {84, 2}, {85, 2}, {86, 2}, {87, 2}, {88, 2}, {89, 4}, {90, 4},
     {91, 4}, {92, 4}, {93, 7}, {94, 7}, {95, 7}, {96, 7}, {97, 3}, {99, 7}},
    {{2, 6}, {3, 6}, {84, 6}, {85, 6}, {86, 6}, {87, 6}, {88, 2}, {89, 3}, {90, 6}, {91, 4}, {92, 5}, {93, 7}},
    {{2, 6}, {3, 6}, {84, 6}, {85, 6}, {86, 6}, {87, 6}},
};
// The entries every pick starts with, each with its number of finds.
const std::vector<std::pair<std::string, int>> kAlwaysWanted[] = {
    {{"gl_cork", 4}, {"gl_tongs", 1}, {"gl_pearl", 1}},
    {{"gl_scissors", 1}, {"gl_jewel", 1}},
    {},
};

TEST(GalleonTables, ANewGameStartsTheVisitsAndPicksThreeListsWithNoNameInCommon) {
  bool jellyfishInAWordList = false;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> wantedHere;
    for (int i = 0; i < 3; ++i) {
      const StageProgress& p = progress.GetStageProgress(kStages[i]);
      SCOPED_TRACE("visit " + std::to_string(i + 1) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, kStartStates[i]);
      // A silhouette asks for its one picked row.
      const scenerows::PickedList list = scenerows::PickedFindList(p, kVisits[i], i == 2);
      ASSERT_NO_FATAL_FAILURE(scenerows::ExpectFindList(p, list, kAlwaysWanted[i], wantedHere));
      for (const scenerows::PickedEntry& d : list.entries)
        jellyfishInAWordList = jellyfishInAWordList || (i < 2 && d.count == 2 && Named(*d.row, "gl_jellyfish"));
      if (i == 2) {
        EXPECT_EQ(p.toFind, 16);
      }
    }
  }
  EXPECT_TRUE(jellyfishInAWordList);
}

}  // namespace
