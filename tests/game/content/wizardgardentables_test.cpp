// The wizard's garden's tables: what its own rows claim beyond the rules
// every location's tables keep.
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

constexpr int kStages[] = {70, 77, 83};
const std::span<const SceneElement> kVisits[] = {gHOElements_wizardgarden1, gHOElements_wizardgarden2,
                                                 gHOElements_wizardgarden3};
constexpr int kPoolLast[] = {78, 80, 78};

bool SamePoint(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
std::string Where(int visit, size_t row) { return "visit " + std::to_string(visit + 1) + " row " + std::to_string(row); }

// The second visit's row of a first-visit findable row: the eye comes in as
// row 3 and the leaf as row 10.
int SecondRow(int firstRow) { return firstRow <= 2 ? firstRow : firstRow <= 8 ? firstRow + 1 : firstRow + 2; }
// The second visit's row of a third-visit findable row: its leaf (10) and
// pitcher (40) are left out.
int SecondRowOfThird(int thirdRow) { return thirdRow <= 9 ? thirdRow : thirdRow <= 38 ? thirdRow + 1 : thirdRow + 2; }

TEST(WizardGardenTables, TheVisitsShareTheStageNameAndTheAmbientSoundsAndHaveNoEffects) {
  for (int i = 0; i < 3; ++i) {
    const StageRecord& stage = gStageTable[kStages[i]];
    SCOPED_TRACE(kStages[i]);
    EXPECT_STREQ(stage.name, "ho_wizardgarden");
    EXPECT_EQ(stage.elements, kVisits[i].data());
    EXPECT_EQ(stage.elementCount, static_cast<int32_t>(kVisits[i].size()));
    EXPECT_EQ(stage.effects, nullptr);
    EXPECT_EQ(stage.effectCount, 0);
    EXPECT_EQ(stage.ambients, gHOAmbients_wizardgarden);
    EXPECT_EQ(stage.ambientCount, 2);
    EXPECT_STREQ(kVisits[i][0].picture, "ho_wizardgarden/ho_wizardgarden_bg");
    for (size_t r = 0; r < kVisits[i].size(); ++r) EXPECT_EQ(kVisits[i][r].id, static_cast<int32_t>(r));
  }
  EXPECT_STREQ(gStageTable[77].startDialog, "startdialog_garden2");
}

// The findable rows of the three visits are one list: the second inserts
// the eye and the leaf, the third leaves out the leaf and the pitcher. Six
// names stand on two rows, numbered 01 and 02 in their pictures; every
// other picture follows the find id.
TEST(WizardGardenTables, OneListOfFindablesWhosePicturesFollowTheFindIdButTwelve) {
  const std::set<std::string> twice = {"gr_bat", "gr_buckler", "gr_spider", "gr_necklace", "gr_torch", "gr_handprint"};
  for (int i = 0; i < 3; ++i) {
    std::map<std::string, int> seen;
    for (int r = 1; r <= kPoolLast[i]; ++r) {
      const SceneElement& e = kVisits[i][r];
      SCOPED_TRACE(Where(i, r) + " " + e.name);
      EXPECT_TRUE(scenerows::IsPlainItem(e));
      const int n = ++seen[e.name];
      std::string word = e.name + 3;
      if (twice.count(e.name)) word += n == 1 ? "01" : "02";
      EXPECT_EQ(std::string(e.picture), "ho_wizardgarden/ho_wizardgarden_" + word);
    }
    for (const auto& [name, n] : seen) EXPECT_EQ(n, twice.count(name) ? 2 : 1) << name;
  }
  for (int r = 1; r <= 78; ++r) {
    const SceneElement &first = gHOElements_wizardgarden1[r], &second = gHOElements_wizardgarden2[SecondRow(r)];
    EXPECT_STREQ(second.name, first.name) << r;
    EXPECT_STREQ(second.picture, first.picture) << r;
    EXPECT_TRUE(SamePoint(second.pos, first.pos)) << "the second visit keeps row " << r << " in place";
  }
  EXPECT_TRUE(Named(gHOElements_wizardgarden2[3], "gr_eye"));
  EXPECT_TRUE(SamePoint(gHOElements_wizardgarden2[3].pos, TPoint(171, 85)));
  EXPECT_TRUE(Named(gHOElements_wizardgarden2[10], "gr_green_leaf"));
  EXPECT_TRUE(SamePoint(gHOElements_wizardgarden2[10].pos, TPoint(181, 3)));
  for (int r = 1; r <= 78; ++r) {
    EXPECT_STREQ(gHOElements_wizardgarden3[r].name, gHOElements_wizardgarden2[SecondRowOfThird(r)].name) << r;
    EXPECT_STREQ(gHOElements_wizardgarden3[r].picture, gHOElements_wizardgarden2[SecondRowOfThird(r)].picture) << r;
  }
}

TEST(WizardGardenTables, TheThirdVisitKeepsExactlyTheListed22PlacesOfTheSecond) {
  const std::set<int> kept = {1, 6, 10, 13, 14, 15, 18, 19, 26, 30, 34, 35, 39, 48, 50, 57, 58, 60, 62, 63, 69, 78};
  for (int r = 1; r <= 78; ++r) {
    const bool same = SamePoint(gHOElements_wizardgarden3[r].pos, gHOElements_wizardgarden2[SecondRowOfThird(r)].pos);
    EXPECT_EQ(same, kept.count(r) == 1) << "row " << r << " " << gHOElements_wizardgarden3[r].name;
  }
}

// Where the findable rows may lie, visit by visit: within the bounds the
// rows the location fixes span, and those rows where it puts them.
TEST(WizardGardenTables, TheFindableRowsLieWithinTheirVisitsBounds) {
  const struct {
    int visit;
    int maxX, maxY;
    std::map<int, TPoint> fixed;
  } cases[] = {
      {0, 767, 474, {{1, {0, 212}}, {4, {103, 0}}, {75, {767, 138}}, {38, {106, 302}}}},
      {1, 767, 474, {{1, {0, 212}}, {5, {103, 0}}, {75, {487, 474}}, {77, {767, 138}}}},
      {2, 766, 464, {{3, {290, 127}}, {8, {766, 169}}, {52, {766, 102}}, {35, {585, 464}}}},
  };
  for (const auto& c : cases) {
    const std::span<const SceneElement> rows = kVisits[c.visit];
    int minX = 800, maxX = -1, minY = 600, maxY = -1;
    for (int r = 1; r <= kPoolLast[c.visit]; ++r) {
      minX = std::min(minX, rows[r].pos.x);
      maxX = std::max(maxX, rows[r].pos.x);
      minY = std::min(minY, rows[r].pos.y);
      maxY = std::max(maxY, rows[r].pos.y);
    }
    EXPECT_EQ(std::vector<int>({minX, maxX, minY, maxY}), std::vector<int>({0, c.maxX, 0, c.maxY}))
        << "visit " << c.visit + 1;
    for (const auto& [r, at] : c.fixed) EXPECT_TRUE(SamePoint(rows[r].pos, at)) << Where(c.visit, r);
  }
}

// Our placement keeps every visit's clicks apart at the sizes the build made
// the pictures, the rows one visit shares with another included.
TEST(WizardGardenTables, NoClickableRowLiesUnderAnotherOrUnderTheStory) {
  for (int i = 0; i < 3; ++i) scenerows::ExpectPlacedByOurRules(kVisits[i], [i](size_t r) { return Where(i, r); });
}

// Each hole has its small eye at its own group; all four holes take item
// 109 and any eye of group 6, and the eyes carried are 110-113.
TEST(WizardGardenTables, TheStatuesHolesEyesMouthAndJewel) {
  const std::span<const SceneElement> first = gHOElements_wizardgarden1;
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE("hole " + std::to_string(n + 1));
    const SceneElement &eye = first[79 + n], &hole = first[83 + n], &small = first[87 + n];
    EXPECT_TRUE(Named(eye, "gr_eye"));
    EXPECT_EQ(eye.code, 110 + n);
    EXPECT_EQ(gInventoryItems[eye.code].group, hole.subCode);
    EXPECT_EQ(hole.kind, kElemHotspot);
    EXPECT_EQ(hole.code, 109);
    EXPECT_EQ(hole.subCode, 6);
    EXPECT_EQ(hole.group, n + 1);
    EXPECT_EQ(small.kind, kElemPicture);
    EXPECT_EQ(small.code, 109);
    EXPECT_EQ(small.group, hole.group);
    EXPECT_STREQ(small.sound, "000");
    // The later visits show the seated eyes as plain pictures at these points.
    EXPECT_TRUE(SamePoint(gHOElements_wizardgarden2[81 + n].pos, small.pos));
    EXPECT_TRUE(SamePoint(gHOElements_wizardgarden3[87 + n].pos, small.pos));
    for (const SceneElement& decor : {gHOElements_wizardgarden2[81 + n], gHOElements_wizardgarden3[87 + n]}) {
      EXPECT_EQ(decor.kind, kElemPicture);
      EXPECT_EQ(decor.code, -1);
      EXPECT_STREQ(decor.picture, small.picture);
    }
  }
  EXPECT_EQ(first[91].code, 1001);
  EXPECT_EQ(first[92].code, 1101);
  EXPECT_EQ(first[92].flag, 1);
  EXPECT_STREQ(first[92].sound, "018");
}

// The water gives the full pitcher at its own point and picture, the soil
// the shovel of soil; each hotspot wants the item its row gives when found.
TEST(WizardGardenTables, TheWateringChainsRowsShareTheirPointsAndPictures) {
  const std::span<const SceneElement> third = gHOElements_wizardgarden3;
  const struct {
    int hotspot, product;
    int32_t takes, gives;
  } chain[] = {{82, 83, 114, 117}, {84, 85, 115, 118}};
  for (const auto& c : chain) {
    EXPECT_EQ(third[c.hotspot].kind, kElemHotspot);
    EXPECT_EQ(third[c.hotspot].code, c.takes);
    EXPECT_EQ(third[c.product].code, c.gives);
    EXPECT_EQ(third[c.product].flag, 1);
    EXPECT_EQ(third[c.product].visibleAtStart, 0);
    EXPECT_TRUE(SamePoint(third[c.product].pos, third[c.hotspot].pos));
    EXPECT_STREQ(third[c.product].picture, third[c.hotspot].picture);
    EXPECT_EQ(gInventoryItems[c.takes].group, -1) << "fits its own hotspot alone";
  }
  EXPECT_EQ(third[79].code, 114);
  EXPECT_EQ(third[80].code, 115);
  EXPECT_EQ(third[81].code, 116);
  EXPECT_EQ(third[86].code, 115);
  EXPECT_STREQ(third[83].sound, "001");
}

// Element states a new game gives the rows; every row not listed starts at 0.
std::map<int, int> Range(std::map<int, int> states, int first, int last, int state) {
  for (int r = first; r <= last; ++r) states[r] = state;
  return states;
}
const std::map<int, int> kStartStates[] = {
    Range(Range(Range({{92, 3}}, 79, 82, 2), 83, 86, 4), 87, 91, 7),
    Range({}, 81, 84, 6),
    Range(Range({{83, 3}, {85, 3}, {82, 4}, {84, 4}, {86, 7}}, 79, 81, 2), 87, 90, 6),
};
// The entries every pick starts with, each with its number of finds.
const std::vector<std::pair<std::string, int>> kAlwaysWanted[] = {
    {{"gr_eye", 4}, {"gr_jewel", 1}},
    {},
    {{"gr_pitcher", 1}, {"gr_shovel", 1}, {"gr_green_leaf", 1}, {"gr_pitcher_full", 1}, {"gr_dirt", 1}},
};

// Three lists with no picked name in common: the eye heads the first, so the
// second and third never pick their own "gr_eye"; the third's five story
// entries stand on it whatever the others drew.
TEST(WizardGardenTables, ANewGameStartsTheVisitsAndPicksThreeListsWithNoPickedNameInCommon) {
  bool twoRowsPickedForWords = false, storyNamePickedBefore = false;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(gStageTable, &random);
    std::set<std::string> picked;
    for (int i = 0; i < 3; ++i) {
      const StageProgress& p = progress.GetStageProgress(kStages[i]);
      SCOPED_TRACE("visit " + std::to_string(i + 1) + " seed " + std::to_string(seed));
      ASSERT_TRUE(p.IsActive());
      scenerows::ExpectStartStates(p, kStartStates[i]);
      const scenerows::PickedList list = scenerows::PickedFindList(p, kVisits[i], i == 1);
      const auto& always = kAlwaysWanted[i];
      for (const std::string& name : list.Names(always.size()))
        storyNamePickedBefore = storyNamePickedBefore || (i == 2 && picked.count(name));
      ASSERT_NO_FATAL_FAILURE(scenerows::ExpectFindList(p, list, always, picked, scenerows::Recurs::kStoryItems));
      for (size_t k = always.size(); k < list.entries.size(); ++k) {
        EXPECT_NE(std::string(list.entries[k].row->name), "gr_eye") << "the first visit always wants the eye";
        twoRowsPickedForWords = twoRowsPickedForWords || (i != 1 && list.entries[k].count == 2);
      }
      if (i == 0) picked.insert("gr_eye");
      if (i == 1) {
        EXPECT_EQ(p.toFind, 16);
      }
    }
  }
  EXPECT_TRUE(twoRowsPickedForWords);
  EXPECT_TRUE(storyNamePickedBefore) << "a story name of the third visit was picked earlier in some game";
}

}  // namespace
