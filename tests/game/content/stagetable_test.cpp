// The stage table against the rules the story walk relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contenttesting.h"
#include "game/content/tables.h"

namespace {

// Holds the stage table to fixed counts, an order of steps and rules that tie its columns to the
// kind of stage, so that an edit to the data that breaks one of them fails here. The first helpers
// sort kinds and gather the rows of a step; the next three turn a stage's table pointers and
// counts into names through FindTableRef. Each test reads the tables afresh and leaves nothing
// behind for another, so they can run in any order. Stage numbers in the expectations are row
// indices, so a row inserted in the middle shifts them.
constexpr int kStages = static_cast<int>(std::size(gStageTable));

bool IsScene(int kind) { return kind == kStageHOWordList || kind == kStageHOShapes; }
// Pearl making has its own kind constant, which callers that accept it test beside this range.
bool IsMiniGame(int kind) { return (kind >= 9 && kind <= 18) || kind == 23; }

// Indices come back in table order, which lets StepLayout treat stages[0] as the step's first row.
// A step that no row carries gives an empty vector.
std::vector<int> StagesOfStep(int step) {
  std::vector<int> stages;
  for (int i = 0; i < kStages; ++i)
    if (gStageTable[i].step == step) stages.push_back(i);
  return stages;
}

// The result's name is what the tests compare; an empty one stands for a stage without such a
// table.
TableRef Elements(int i) {
  return FindTableRef("gStageTable", i, "elements", gStageTable[i].elements, gStageTable[i].elementCount);
}
TableRef Effects(int i) {
  return FindTableRef("gStageTable", i, "effects", gStageTable[i].effects, gStageTable[i].effectCount);
}
TableRef Ambients(int i) {
  return FindTableRef("gStageTable", i, "ambients", gStageTable[i].ambients, gStageTable[i].ambientCount);
}

TEST(StageTable, NinetyFourStagesInThirtySevenContiguousSteps) {
  // Other tests index fixed rows up to 93 and count on this size.
  ASSERT_EQ(kStages, 94);
  EXPECT_EQ(gStageTable[0].step, 0);
  for (int i = 1; i < kStages; ++i) {
    const int step = gStageTable[i].step, before = gStageTable[i - 1].step;
    EXPECT_TRUE(step == before || step == before + 1) << "stage " << i;
  }
  // Starting at 0 and rising by at most one per row, the steps can only end on 36 if all 37 occur,
  // each as one unbroken run of rows.
  EXPECT_EQ(gStageTable[kStages - 1].step, 36);
}

TEST(StageTable, KindsAndWhereTheyStand) {
  std::map<int, int> kinds;
  for (const StageRecord& stage : gStageTable) ++kinds[stage.kind];
  const std::map<int, int> expected = {{3, 1},  {4, 19}, {5, 32}, {6, 16}, {9, 1},  {10, 1}, {11, 1}, {12, 1},
                                       {13, 1}, {14, 4}, {16, 1}, {17, 1}, {18, 1}, {23, 4}, {24, 1}, {25, 9}};
  // Comparing whole maps also catches a kind that is not listed. The counts add up to the 94
  // stages.
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(gStageTable[0].kind, kStageMainMenu);
  EXPECT_STREQ(gStageTable[0].name, "menumain");
}

TEST(StageTable, NineCutScenesDivideTheStory) {
  const int steps[] = {1, 4, 8, 12, 16, 22, 28, 32, 35};
  int n = 0;
  for (int i = 0; i < kStages; ++i) {
    if (gStageTable[i].kind != kStageCutScene) continue;
    // Stops the test before a tenth cut scene would read past the end of steps.
    ASSERT_LT(n, 9);
    // The first cut scene has n = 0 and gives "cs_001"; the fixed "00" suffices because n stays
    // below 9.
    const std::string name = "cs_00" + std::to_string(n + 1);
    EXPECT_EQ(gStageTable[i].name, name);
    EXPECT_EQ(gStageTable[i].step, steps[n]);
    EXPECT_EQ(StagesOfStep(steps[n]).size(), 1u) << name << " is a step of its own";
    ++n;
  }
  // The assertion in the loop catches too many cut scenes, this one too few.
  EXPECT_EQ(n, 9);
  EXPECT_STREQ(gStageTable[1].name, "cs_001");
  EXPECT_STREQ(gStageTable[92].name, "cs_009");
  EXPECT_EQ(gStageTable[93].kind, kStageSelectionMap);
}

TEST(StageTable, ColumnsThatFollowFromTheKind) {
  for (int i = 0; i < kStages; ++i) {
    const StageRecord& s = gStageTable[i];
    SCOPED_TRACE("stage " + std::to_string(i) + " " + s.name);
    EXPECT_EQ(s.findCount, IsScene(s.kind) ? 16 : 0);
    EXPECT_EQ(s.dialogHead, IsScene(s.kind) ? 0 : -1);
    // The text is dereferenced, so a stage without a start dialog needs an empty string here, not
    // null.
    EXPECT_EQ(s.startDialogHead, *s.startDialog ? 0 : -1);
    if (*s.startDialog) {
      // rfind with position 0 can only match at the start, so a result of 0 means the prefix is
      // there.
      EXPECT_EQ(std::string(s.startDialog).rfind("startdialog_", 0), 0u);
    }
    const std::string music = s.music;
    EXPECT_EQ(music.rfind("audio/", 0), 0u);
    // "audio/" has 6 characters and ".ogg?group=1" has 12, so more than 18 leaves at least one for
    // the file's own name.
    EXPECT_TRUE(music.ends_with(".ogg?group=1") && music.size() > 18) << music;
    const std::string name = s.name;
    if (IsScene(s.kind)) {
      EXPECT_EQ(name.rfind("ho_", 0), 0u);
    } else if (IsMiniGame(s.kind) || s.kind == kStageMGPearlMaking) {
      EXPECT_EQ(name.rfind("mg_", 0), 0u);
    } else if (s.kind == kStageSelectionMap) {
      EXPECT_EQ(name, "menu_selectionmap");
    }
  }
}

TEST(StageTable, StepLayout) {
  // One scene and the map stage, entered at the scene.
  for (int step : {2, 3, 5, 6, 9, 10}) {
    const std::vector<int> stages = StagesOfStep(step);
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(stages.size(), 2u) << "step " << step;
    EXPECT_TRUE(IsScene(gStageTable[stages[0]].kind));
    EXPECT_EQ(gStageTable[stages[1]].kind, kStageSelectionMap);
  }
  for (int step : {7, 11, 15, 18, 21, 24, 26, 34}) {
    const std::vector<int> stages = StagesOfStep(step);
    ASSERT_EQ(stages.size(), 1u) << "step " << step;
    EXPECT_TRUE(IsMiniGame(gStageTable[stages[0]].kind) || gStageTable[stages[0]].kind == kStageMGPearlMaking);
  }
  EXPECT_EQ(StagesOfStep(36), std::vector<int>{93});
  for (int step = 0; step <= 36; ++step) {
    const std::vector<int> stages = StagesOfStep(step);
    int maps = 0, scenes = 0;
    for (int i : stages) {
      maps += gStageTable[i].kind == kStageSelectionMap;
      scenes += IsScene(gStageTable[i].kind);
    }
    EXPECT_LE(maps, 1) << "step " << step;
    // From step 13 on the map comes before the scenes, the reverse of the early steps above. Steps
    // without a scene are exempt.
    if (step >= 13 && scenes > 0) {
      EXPECT_EQ(gStageTable[stages[0]].kind, kStageSelectionMap) << "step " << step;
      EXPECT_GE(stages.size(), 4u);
      EXPECT_LE(stages.size(), 7u);
    }
    // A mini-game among scenes comes right after one of them.
    for (size_t k = 0; k < stages.size(); ++k)
      if (stages.size() > 1 && IsMiniGame(gStageTable[stages[k]].kind)) {
        // k is unsigned, so k - 1 would wrap around at 0; the assertion ends the test first.
        ASSERT_GT(k, 0u);
        EXPECT_TRUE(IsScene(gStageTable[stages[k - 1]].kind)) << "stage " << stages[k];
      }
  }
}

TEST(StageTable, MapLocationsNameThePlaces) {
  std::map<std::string, int> locationOf;
  for (int i = 0; i < kStages; ++i) {
    const StageRecord& s = gStageTable[i];
    if (!IsScene(s.kind)) {
      EXPECT_EQ(s.mapLocation, -1) << "stage " << i;
      continue;
    }
    EXPECT_GE(s.mapLocation, 500);
    EXPECT_LE(s.mapLocation, 515);
    // emplace leaves an existing entry alone, so a later visit is compared with the location of
    // the first one.
    auto [at, fresh] = locationOf.emplace(s.name, s.mapLocation);
    EXPECT_EQ(at->second, s.mapLocation) << "visits of " << s.name << " share a location";
  }
  EXPECT_EQ(locationOf.size(), 16u);
  std::set<int> ids;
  for (const auto& [name, id] : locationOf) ids.insert(id);
  // Sixteen names with sixteen different ids between 500 and 515 use each id exactly once.
  EXPECT_EQ(ids.size(), 16u);
  for (int step = 0; step <= 36; ++step) {
    std::set<int> seen;
    for (int i : StagesOfStep(step)) {
      if (gStageTable[i].mapLocation != -1) {
        // insert reports false for an id already present, so no step may put two stages on one
        // location.
        EXPECT_TRUE(seen.insert(gStageTable[i].mapLocation).second);
      }
    }
  }
  // Examples the map relies on.
  EXPECT_EQ(locationOf["ho_room"], 510);
  EXPECT_EQ(locationOf["ho_clearing"], 500);
  EXPECT_EQ(locationOf["ho_portalofchurch"], 515);
}

TEST(StageTable, UnlocksAndCompletionDialogs) {
  // A multiset keeps repeats, so an entry unlocked by two stages shows up as a count of 2.
  std::multiset<int> unlocks;
  for (int i = 0; i < kStages; ++i) {
    const StageRecord& s = gStageTable[i];
    if (s.unlockEntry != -1) unlocks.insert(s.unlockEntry);
    if (IsScene(s.kind)) {
      EXPECT_TRUE(s.winDialog >= 0 && s.winDialog <= 2) << "stage " << i;
      // Dialog 1 goes with an unlock and an unlock with dialog 1; scenes with 0 or 2 unlock
      // nothing.
      EXPECT_EQ(s.winDialog == 1, s.unlockEntry != -1) << "stage " << i;
    }
  }
  std::multiset<int> expected;
  for (int v = 6; v <= 16; ++v) expected.insert(v);
  for (int v = 34; v <= 49; ++v) expected.insert(v);
  // 11 entries from 6 to 16 and 16 from 34 to 49 make 27 unlocks, those of stages other than
  // scenes included.
  EXPECT_EQ(unlocks, expected);
  EXPECT_EQ(gStageTable[21].unlockEntry, 9);
  EXPECT_EQ(gStageTable[65].winDialog, 2);
  EXPECT_EQ(gStageTable[70].winDialog, 2);
  // Each locked encyclopedia entry is unlocked by exactly one stage, an open one by none.
  for (const EncyclopediaEntry& entry : gEncyclopediaEntries) {
    EXPECT_EQ(unlocks.count(entry.index), entry.unlockedAtStart ? 0u : 1u) << "entry " << entry.index;
  }
}

TEST(StageTable, TablesReferredToByNameAndSize) {
  for (int i = 0; i < kStages; ++i) {
    const StageRecord& s = gStageTable[i];
    SCOPED_TRACE("stage " + std::to_string(i) + " " + s.name);
    const TableRef elements = Elements(i), effects = Effects(i), ambients = Ambients(i);
    // A reference without a table is one still to come; a built one matches its count.
    for (const TableRef* ref : {&elements, &effects, &ambients}) EXPECT_TRUE(ref->name.empty() || ref->rows > 0);
    // Pointer and count must agree: null exactly when the count is 0.
    EXPECT_EQ(s.elements == nullptr, s.elementCount == 0);
    EXPECT_EQ(s.effects == nullptr, s.effectCount == 0);
    EXPECT_EQ(s.ambients == nullptr, s.ambientCount == 0);
    const std::string location = std::string(s.name).substr(3);
    if (IsScene(s.kind)) {
      EXPECT_EQ(elements.name.rfind("gHOElements_", 0), 0u) << elements.name;
      EXPECT_LT(elements.rows, 120);
      // Effects are optional for a scene, while its elements and ambients must be named.
      EXPECT_TRUE(effects.name.empty() || effects.name.rfind("gHOEffects_", 0) == 0) << effects.name;
      EXPECT_EQ(ambients.name.rfind("gHOAmbients_", 0), 0u) << ambients.name;
    } else if (s.kind == kStageSelectionMap) {
      // Compares addresses, so every map stage has to share the one table, not hold an equal copy.
      EXPECT_EQ(s.elements, gSelectionMapElements);
      EXPECT_EQ(s.elementCount, 21);
    } else if (s.kind == kStageMainMenu || s.kind == kStageCutScene) {
      EXPECT_TRUE(elements.name.empty());
    } else {
      EXPECT_EQ(elements.name.rfind("gMGElements_", 0), 0u) << elements.name;
    }
    if (!IsScene(s.kind)) {
      EXPECT_TRUE(ambients.name.empty());
    }
  }
  // Samples of the sizes the tables to come must have.
  EXPECT_EQ(Elements(2).name, "gHOElements_maiacave1");
  EXPECT_EQ(Elements(2).rows, 93);
  EXPECT_EQ(Effects(2).rows, 4);
  EXPECT_EQ(Elements(9).rows, 103);
  EXPECT_EQ(Elements(22).name, "gMGElements_difference_room");
  EXPECT_EQ(Elements(22).rows, 43);
  EXPECT_EQ(Effects(11).name, "gMGEffects_memory");
  EXPECT_EQ(Elements(91).name, "gMGElements_pearlmaking");
  EXPECT_EQ(Effects(70).name, "");  // the wizard's garden has no effect table
}

TEST(StageTable, PendingReferencesAreWellFormed) {
  std::set<std::string> built;
  for (const ContentTableInfo& table : GetContentTables()) built.insert(table.name);
  std::map<std::string, int> sizes;
  for (const PendingTableRef& ref : GetPendingTableRefs()) {
    // Once a table is built, its name must no longer be listed as pending.
    EXPECT_EQ(built.count(ref.target), 0u) << ref.target;
    EXPECT_GT(ref.rows, 0);
    // A table named twice is named with one size.
    auto [at, fresh] = sizes.emplace(ref.target, ref.rows);
    EXPECT_EQ(at->second, ref.rows) << ref.target;
  }
}

}  // namespace
