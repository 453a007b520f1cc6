// The marketplace's tables: what its own rows claim beyond the rules every
// location's tables keep.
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

// Index i stands for the same visit in kStages, kVisits, kStartStates and kAlwaysWanted, so a
// visit added or moved in one of them has to be added or moved in the others too.
constexpr int kStages[] = {54, 60, 66};
const std::span<const SceneElement> kVisits[] = {gHOElements_marketplace1, gHOElements_marketplace2,
                                                 gHOElements_marketplace3};
// Both ends are inclusive, and the loops below run with <=. The numbers are those of the first and
// third visits. A second-visit row that must hold the same item is looked up through SecondRowOf.
constexpr int kPoolFirst = 1, kPoolLast = 80;

using scenerows::Named;
// Compares exactly, with no tolerance, so an item moved by one pixel counts as lying somewhere
// else.
bool SamePoint(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }

// The second visit's row of a first-visit pool row: the cooking pot moves
// up to row 11 and pushes rows 11-63 one down.
int SecondRowOf(int firstRow) {
  // Row 64 goes to 11, 11 goes to 12, 63 goes to 64, and 10 and 65 stay put. The mapping is one to
  // one on 1 to 80, so a loop over the first visit's pool reaches each second-visit pool row
  // exactly once.
  if (firstRow == 64) return 11;
  return firstRow >= 11 && firstRow <= 63 ? firstRow + 1 : firstRow;
}

TEST(MarketplaceTables, TheThreeStagesShareTheEffectAndTheFourSounds) {
  for (int i = 0; i < 3; ++i) {
    const StageRecord& stage = gStageTable[kStages[i]];
    EXPECT_STREQ(stage.name, "ho_agora");
    // This compares addresses, not contents: the stage has to point at the very array in kVisits.
    // The search for foreign uses of the marketplace's items further down recognises its stages by
    // the same addresses.
    EXPECT_EQ(stage.elements, kVisits[i].data());
    EXPECT_EQ(stage.elementCount, static_cast<int32_t>(kVisits[i].size()));
    EXPECT_EQ(stage.effects, gHOEffects_marketplace);
    EXPECT_EQ(stage.effectCount, 1);
    EXPECT_EQ(stage.ambients, gHOAmbients_marketplace);
    EXPECT_EQ(stage.ambientCount, 4);
  }
  ASSERT_EQ(std::size(gHOEffects_marketplace), 1u);
  EXPECT_STREQ(gHOEffects_marketplace[0].script, "effects/agora_atmosphere.lua");
  // One looped sound, three repeated ones, each with its own interval.
  ASSERT_EQ(std::size(gHOAmbients_marketplace), 4u);
  EXPECT_EQ(gHOAmbients_marketplace[0].loop, 1);
  // Equal intervals collapse into one entry, so a size of 3 after the loop means that the three
  // repeated sounds all differ.
  std::set<int32_t> intervals;
  for (size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(gHOAmbients_marketplace[i].loop, 0);
    EXPECT_EQ(gHOAmbients_marketplace[i].repeat, 1);
    intervals.insert(gHOAmbients_marketplace[i].interval);
  }
  EXPECT_EQ(intervals.size(), 3u);
}

TEST(MarketplaceTables, ThePoolIsOneSetOfEightyRowsWithItsPictureRule) {
  // These rows have pictures whose names can't be derived from the item's name. A row missing here
  // must have a picture named exactly like the item without its prefix.
  const std::map<int, std::string> exceptions = {
      {6, "waterpipe"}, {16, "broch01"}, {17, "broch02"}, {19, "duck01"}, {57, "duck02"}};
  std::set<std::string> ids;
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement& e = gHOElements_marketplace1[r];
    SCOPED_TRACE("row " + std::to_string(r) + " " + e.name);
    ids.insert(e.name);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It is fatal because e.name + 3 below steps over these three characters.
    ASSERT_EQ(std::string(e.name).rfind("mp_", 0), 0u);
    const auto exception = exceptions.find(r);
    // For an unlisted row called mp_scarf the word is "scarf", which makes the picture
    // ho_marketplace/ho_marketplace_scarf. A listed row such as 19 takes "duck01" from the map
    // instead.
    const std::string word = exception == exceptions.end() ? std::string(e.name + 3) : exception->second;
    EXPECT_EQ(std::string(e.picture), "ho_marketplace/ho_marketplace_" + word);
    // The same item in the other two visits: through the row mapping for the second, under the
    // same number for the third.
    const SceneElement* same[] = {&gHOElements_marketplace2[SecondRowOf(r)], &gHOElements_marketplace3[r]};
    for (const SceneElement* other : same) {
      EXPECT_STREQ(other->name, e.name);
      EXPECT_STREQ(other->picture, e.picture);
    }
  }
  // Eighty rows give 78 names, so two rows reuse a name already seen. The last test accordingly
  // expects two finds for mp_broch and for mp_duck.
  EXPECT_EQ(ids.size(), 78u);
  // Pins the row that jumps. As the loop has already matched this row's name with the first
  // visit's row 64, that one must be the cooking pot as well.
  EXPECT_TRUE(Named(gHOElements_marketplace2[11], "mp_cooking_pot"));
  for (const std::span<const SceneElement> visit : kVisits)
    EXPECT_STREQ(visit[0].picture, "ho_marketplace/ho_marketplace_bg.jpg");
}

TEST(MarketplaceTables, TheItemsLieWithinTheBoundsTheirTellingRowsMark) {
  // The largest x and y that a pool item may have, both inclusive, and the items whose exact
  // places prove those limits are reached. In the first visit mp_raven stands at x 751 and
  // mp_xylophone at y 449. Moving a telling item means updating its point here, and the limit too
  // if it held one.
  struct Bounds {
    int maxX, maxY;
    std::vector<std::pair<const char*, TPoint>> telling;
  };
  const Bounds bounds[] = {
      {751,
       449,
       {{"mp_scarf", TPoint(0, 55)},
        {"mp_mongose", TPoint(0, 410)},
        {"mp_bee", TPoint(25, 0)},
        {"mp_raven", TPoint(751, 45)},
        {"mp_xylophone", TPoint(278, 449)}}},
      {775,
       433,
       {{"mp_scarf", TPoint(0, 55)},
        {"mp_ladder", TPoint(308, 0)},
        {"mp_bracelet", TPoint(775, 52)},
        {"mp_spade", TPoint(129, 433)}}},
  };
  // Only two visits have bounds of their own. The third has the first's positions, which the next
  // test checks row by row.
  for (int v = 0; v < 2; ++v) {
    const std::span<const SceneElement> rows = kVisits[v];
    const Bounds& b = bounds[v];
    // Plain row numbers do for the second visit as well, since its rows 1 to 80 hold the same
    // items in another order and nothing here depends on that order.
    for (int r = kPoolFirst; r <= kPoolLast; ++r) {
      const SceneElement& e = rows[r];
      SCOPED_TRACE("visit " + std::to_string(v + 1) + " row " + std::to_string(r) + " " + e.name);
      EXPECT_GE(e.pos.x, 0);
      EXPECT_GE(e.pos.y, 0);
      EXPECT_LE(e.pos.x, b.maxX);
      EXPECT_LE(e.pos.y, b.maxY);
      for (const auto& [name, at] : b.telling)
        if (Named(e, name)) {
          EXPECT_TRUE(SamePoint(e.pos, at)) << e.pos.x << " " << e.pos.y;
        } else {
          // The telling row alone holds its edge.
          if (at.x == b.maxX) {
            // Strict only at the upper limits: with mp_raven at x 751, every other first-visit
            // item must stay at 750 or less. The zero edges can be shared, as mp_scarf and
            // mp_mongose both have x 0.
            EXPECT_LT(e.pos.x, b.maxX);
          }
          if (at.y == b.maxY) {
            EXPECT_LT(e.pos.y, b.maxY);
          }
        }
    }
  }
  // The twins the third visit names lie where the first visit puts them.
  const std::pair<int, TPoint> twins[] = {
      {16, TPoint(10, 189)}, {17, TPoint(675, 64)}, {19, TPoint(535, 443)}, {57, TPoint(158, 87)}};
  for (const auto& [row, at] : twins) EXPECT_TRUE(SamePoint(gHOElements_marketplace1[row].pos, at)) << row;
}

TEST(MarketplaceTables, TheThirdVisitRepeatsTheFirstAndTheSecondKeepsExactlyTwentyPlaces) {
  // Starts at 0, unlike the pool loops, so that the background row is compared too.
  for (int r = 0; r <= kPoolLast; ++r) {
    const SceneElement &first = gHOElements_marketplace1[r], &third = gHOElements_marketplace3[r];
    EXPECT_EQ(third.kind, first.kind) << r;
    EXPECT_STREQ(third.name, first.name) << r;
    EXPECT_STREQ(third.picture, first.picture) << r;
    EXPECT_TRUE(SamePoint(third.pos, first.pos)) << "row " << r;
  }
  const std::set<std::string> kept = {"mp_scarf", "mp_water_pipe", "mp_loom",    "mp_hive",  "mp_peas",
                                      "mp_pumpkin", "mp_minotaur", "mp_melon",   "mp_orange", "mp_pineapple",
                                      "mp_coconut", "mp_belt",     "mp_cat",     "mp_abacus", "mp_one",
                                      "mp_comet",   "mp_rope",     "mp_piglet",  "mp_mouse",  "mp_quiver"};
  // Guards the list itself: a name entered twice would collapse in the set and leave fewer than
  // 20.
  ASSERT_EQ(kept.size(), 20u);
  for (int r = kPoolFirst; r <= kPoolLast; ++r) {
    const SceneElement &first = gHOElements_marketplace1[r], &second = gHOElements_marketplace2[SecondRowOf(r)];
    // Works in both directions. A listed item that moved between the visits fails, and so does an
    // unlisted one that stayed where it was.
    EXPECT_EQ(SamePoint(first.pos, second.pos), kept.count(first.name) == 1)
        << first.name << " at " << first.pos.x << " " << first.pos.y << " and " << second.pos.x << " "
        << second.pos.y;
  }
  // The gems of the visits lie apart.
  EXPECT_FALSE(SamePoint(gHOElements_marketplace3[81].pos, gHOElements_marketplace1[89].pos));
  EXPECT_TRUE(SamePoint(gHOElements_marketplace3[81].pos, TPoint(563, 403)));
  EXPECT_TRUE(SamePoint(gHOElements_marketplace3[82].pos, TPoint(545, 236)));
}

TEST(MarketplaceTables, TheStoryRowsStandWhereTheirReactionsShowThem) {
  const std::span<const SceneElement> first = gHOElements_marketplace1, second = gHOElements_marketplace2;
  // The full bucket is the well itself; the open box lies exactly under the door.
  EXPECT_TRUE(SamePoint(first[83].pos, first[82].pos));
  EXPECT_STREQ(first[83].picture, first[82].picture);
  EXPECT_TRUE(SamePoint(first[87].pos, first[86].pos));
  // Each hotspot takes the item the row before it becomes, and reveals the next.
  EXPECT_EQ(first[82].code, first[81].code);
  EXPECT_EQ(first[84].code, first[83].code);
  EXPECT_EQ(first[86].code, first[85].code);
  for (int32_t code : {88, 89, 90}) EXPECT_EQ(gInventoryItems[code].group, -1) << code;
  // Either weight fits either pan: both by group, one of each by index.
  for (int32_t weight : {91, 92}) EXPECT_EQ(gInventoryItems[weight].group, 8);
  // On both rows subCode carries the weights' group, 8, while code names a single weight. Both
  // share the exact point of row 85, so the three have to be moved together.
  for (int r : {83, 84}) {
    EXPECT_EQ(second[r].kind, kElemHotspot);
    EXPECT_EQ(second[r].subCode, 8);
    EXPECT_TRUE(SamePoint(second[r].pos, second[85].pos));
  }
  // Comparing sets lets either row name either weight, but not both the same one: 91 twice would
  // collapse to {91} and fail.
  EXPECT_EQ(std::set<int32_t>({second[83].code, second[84].code}), std::set<int32_t>({91, 92}));
  // Nothing else in the game takes the marketplace's items or their group.
  for (const StageRecord& stage : gStageTable)
    for (int32_t r = 0; stage.elements && r < stage.elementCount; ++r) {
      const SceneElement& e = stage.elements[r];
      // Stages are told apart by the address of their table. The first two visits are skipped as
      // the rightful users, while the third is checked like any other stage.
      if (stage.elements == first.data() || stage.elements == second.data()) continue;
      for (int32_t code : {88, 89, 90, 91, 92}) EXPECT_NE(e.code, code) << stage.name << " row " << r;
      if (e.kind == kElemHotspot) {
        EXPECT_NE(e.subCode, 8) << stage.name << " row " << r;
      }
    }
  // The other direction: since a pan's subCode stands for a whole group, a third item in group 8
  // would fit the pans as well.
  for (size_t i = 0; i < std::size(gInventoryItems); ++i)
    if (i != 91 && i != 92) {
      EXPECT_NE(gInventoryItems[i].group, 8) << "item " << i;
    }
  // The silhouette visit is a pure search.
  for (const SceneElement& e : gHOElements_marketplace3) {
    // Runs over the whole table, so the rows outside the pool must not be hotspots or carry an
    // item code either.
    EXPECT_NE(e.kind, kElemHotspot);
    EXPECT_EQ(e.code, -1) << e.id;
  }
}

// Element states a new game gives the rows; every row not listed starts at 0.
const std::map<int, int> kStartStates[] = {
    {{81, 2}, {82, 4}, {83, 3}, {84, 4}, {85, 3}, {86, 4}, {87, 7}, {88, 3}},
    {{81, 2}, {82, 2}, {83, 4}, {84, 5}, {85, 7}, {86, 3}},
    {},
};
// The entries every pick starts with, each with its number of finds.
const std::vector<std::pair<std::string, int>> kAlwaysWanted[] = {
    {{"mp_bucket", 1}, {"mp_bucket_full", 1}, {"mp_key", 1}, {"mp_jewel", 1}},
    {{"mp_weight", 2}, {"mp_jewel", 1}},
    {},
};

TEST(MarketplaceTables, ANewGameStartsTheVisitsAndNoPickedNameRecurs) {
  // Each seed is a separate new game with its own generator, and the seed appears in the trace, so
  // a failing pick can be repeated.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    // Shared by the three visits of one game, which is how a name picked in an earlier visit is
    // noticed in a later one. It starts empty for each seed because separate games may pick alike.
    std::set<std::string> picked;
    for (int i = 0; i < 3; ++i) {
      const StageProgress& p = progress.GetStageProgress(kStages[i]);
      SCOPED_TRACE("visit " + std::to_string(i + 1) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, kStartStates[i]);
      const scenerows::PickedList list = scenerows::PickedFindList(p, kVisits[i], i == 2);
      // A fatal failure inside a helper returns only from that helper. The wrapper ends this test
      // as well, before the loop below relies on the list's layout.
      ASSERT_NO_FATAL_FAILURE(
          scenerows::ExpectFindList(p, list, kAlwaysWanted[i], picked, scenerows::Recurs::kStoryItems));
      // The fixed entries come first in the list, so the random picks begin at index 4 in the
      // first visit, 2 in the second and 0 in the third.
      for (size_t k = kAlwaysWanted[i].size(); k < list.entries.size(); ++k) {
        const scenerows::PickedEntry& d = list.entries[k];
        // Two rows share each of these names, so a single entry in the list stands for two finds.
        const bool twin = Named(*d.row, "mp_broch") || Named(*d.row, "mp_duck");
        EXPECT_EQ(d.count, twin ? 2 : 1) << d.row->name;
      }
    }
  }
}

}  // namespace
