// The new game: the wanted lists each hidden-object visit draws and the
// element states it starts from.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/base/random.h"
#include "game/shell/progress/playerprogress.h"
#include "progresstesting.h"

namespace {

// Builds a C_PlayerProgress over a stage table whose element rows the test supplies, then reads
// the result back through GetStageProgress. The constructor makes the draw, so the rows and the
// seed have to be set before the object is built. CheckDraw works out from the rows what each
// filled slot should hold, which leaves the tests to compare numbers of slots, names and seeds.
// The rows and their texts live in the TestStages object, so it has to stay alive while they are
// read.
constexpr int kCave = 2;  // "ho_maiacave", kind 5
constexpr int kShapes = 24;  // "ho_maiagarden", kind 6

struct Wanted {
  std::vector<std::string> names;
  // Slots whose row has a code other than -1.
  int linkedSlots = 0;
};

// The filled slots of a stage, checked against the rules every draw keeps.
Wanted CheckDraw(const C_PlayerProgress& progress, const StageRecord& stage, int index) {
  const StageProgress& p = progress.GetStageProgress(index);
  Wanted wanted;
  EXPECT_EQ(p.stageIndex, index);
  int expectedToFind = 0;
  // Stays true until the first plain slot, so a linked slot found after a plain one fails.
  bool linkedPart = true;
  for (const WantedItem& w : p.wanted) {
    if (w.elementIndex == -1) {
      // An empty slot must equal a default WantedItem in all that the comparison covers; an index
      // of -1 alone is not enough.
      EXPECT_EQ(w, WantedItem());
      continue;
    }
    // elementIndex is a position in the table and elementId is the id stored in that row, so both
    // are checked.
    const SceneElement& e = stage.elements[w.elementIndex];
    EXPECT_EQ(w.elementId, e.id);
    EXPECT_EQ(e.kind, kElemItem);
    EXPECT_TRUE(e.interactive);
    EXPECT_EQ(w.found, 0);
    int copies = 0;
    // Names are compared by content because rows with equal names can point to different buffers.
    for (int r = 0; r < stage.elementCount; ++r) copies += stage.elements[r].kind == kElemItem && !std::strcmp(stage.elements[r].name, e.name);
    EXPECT_EQ(w.count, copies);
    const bool linked = e.code != -1;
    if (linked) {
      EXPECT_TRUE(linkedPart) << "linked items come first";
      ++wanted.linkedSlots;
    } else {
      linkedPart = false;
    }
    // The condition groups as (word list or linked) ? copies : 1. Outside a word list, twelve
    // plain names of three rows each and two linked single rows give 12 + 2 = 14, though each
    // plain slot's count is 3.
    expectedToFind += stage.kind == kStageHOWordList || linked ? copies : 1;
    EXPECT_EQ(std::count(wanted.names.begin(), wanted.names.end(), e.name), 0) << "name drawn twice: " << e.name;
    wanted.names.push_back(e.name);
  }
  EXPECT_EQ(p.toFind, expectedToFind);
  return wanted;
}

struct DrawCase {
  const char* what;
  int stage;
  int distinctItems;   // plain interactive items, one row each
  int copies;          // rows per plain name
  int linked;          // interactive items linked to inventory items
  int inert;           // non-interactive items and other kinds
  // Linked items take their slots first and plain names fill up to 16: 3 linked and 40 plain give
  // 3 + 13 = 16. With 17 linked one plain name is still drawn, which gives 18.
  size_t expectedSlots;
};

TEST(NewGameDraw, WantedListsFollowTheRules) {
  const DrawCase cases[] = {
      {"enough names", kCave, 40, 1, 3, 5, 16},
      {"too few names: the draw stops", kCave, 5, 1, 2, 5, 7},
      {"linked items use up the find count: one random more", kCave, 10, 1, 17, 0, 18},
      {"no plain item at all", kCave, 0, 1, 2, 10, 2},
      {"shapes count once", kShapes, 12, 3, 2, 0, 14},
      {"nothing wantable", kCave, 0, 1, 0, 20, 0},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t seed : {1u, 2u, 3u}) {
      TestStages stages;
      std::vector<SceneElement> rows;
      for (int k = 0; k < c.linked; ++k)
        rows.push_back(Row(int32_t(rows.size()), kElemItem, stages.Text("linked" + std::to_string(k)), 100 + k));
      for (int k = 0; k < c.distinctItems; ++k)
        for (int copy = 0; copy < c.copies; ++copy)
          rows.push_back(Row(int32_t(rows.size()), kElemItem, stages.Text("plain" + std::to_string(k))));
      // Each step adds two rows, an item that is not interactive and a picture that is, so a count
      // of 5 puts 10 rows in the table that must not be drawn.
      for (int k = 0; k < c.inert; ++k) {
        rows.push_back(Row(int32_t(rows.size()), kElemItem, stages.Text("inert" + std::to_string(k)), -1, true, false));
        rows.push_back(Row(int32_t(rows.size()), kElemPicture, stages.Text("picture" + std::to_string(k))));
      }
      stages.SetElements(c.stage, rows);
      TRandom random;
      random.Seed(seed);
      C_PlayerProgress progress(stages.data(), &random);
      const Wanted wanted = CheckDraw(progress, stages[c.stage], c.stage);
      EXPECT_EQ(wanted.names.size(), c.expectedSlots);
      EXPECT_EQ(wanted.linkedSlots, std::min(c.linked, kWantedSlots));
    }
  }
}

TEST(NewGameDraw, DrawsDifferButRepeatWithTheSameSeed) {
  TestStages stages;
  stages.SetElements(kCave, stages.Items(0, 80, "thing"));
  // Each call makes its own generator and progress, so the seed is the only thing that differs
  // between two draws.
  auto draw = [&](uint32_t seed) {
    TRandom random;
    random.Seed(seed);
    C_PlayerProgress progress(stages.data(), &random);
    return CheckDraw(progress, stages[kCave], kCave).names;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
}

TEST(NewGameDraw, VisitsOfOnePlaceWantDifferentItems) {
  // The three cave visits (stages 2, 15, 88) over tables of more than 40 rows
  // with the same names: none wants an item another already wants.
  TestStages stages;
  // Three visits of 16 need 48 different names, which 60 rows can give.
  for (int visit : {2, 15, 88}) stages.SetElements(visit, stages.Items(0, 60, "cave"));
  TRandom random;
  random.Seed(11);
  C_PlayerProgress progress(stages.data(), &random);
  std::set<std::string> all;
  for (int visit : {2, 15, 88}) {
    const Wanted wanted = CheckDraw(progress, stages[visit], visit);
    EXPECT_EQ(wanted.names.size(), 16u);
    for (const std::string& name : wanted.names) EXPECT_TRUE(all.insert(name).second) << name;
  }
  // Small tables (40 rows or fewer) may share.
  TestStages small;
  // With 16 names for 16 slots both visits must take them all, so "cave3" is wanted in both
  // whatever the generator gives.
  for (int visit : {2, 15}) small.SetElements(visit, small.Items(0, 16, "cave"));
  C_PlayerProgress shared(small.data(), &random);
  EXPECT_EQ(CheckDraw(shared, small[2], 2).names.size(), 16u);
  EXPECT_EQ(CheckDraw(shared, small[15], 15).names.size(), 16u);
  EXPECT_TRUE(shared.IsItemWantedInOtherVisit("cave3", 15));
  EXPECT_FALSE(shared.IsItemWantedInOtherVisit("nothing", 15));
}

TEST(NewGameDraw, StartingElementStatesAndRecords) {
  TestStages stages;
  stages.SetElements(kCave, {Row(0, kElemItem, "key", 5, true), Row(1, kElemItem, "coin", 6, false),
                             Row(2, kElemHotspot, "door", -1, true), Row(3, kElemHotspot, "lid", -1, false),
                             Row(4, kElemPicture, "", -1, true), Row(5, kElemOverlay, "", -1, false),
                             Row(6, kElemItem, "vase", -1, false), Row(7, kElemAnim, "", -1, true),
                             Row(130, kElemPicture, "", -1, true)});
  stages.SetElements(kShapes, {Row(0, kElemItem, "only")});
  C_PlayerProgress progress(stages.data());
  const StageProgress& cave = progress.GetStageProgress(kCave);
  // An item gives 2 when visible and 3 when hidden with a code, a hotspot 4 or 5, the visible
  // picture 6 and the hidden overlay 7. The hidden item without a code and the anim stay at 0.
  const int32_t expected[] = {2, 3, 4, 5, 6, 7, 0, 0};
  for (int id = 0; id < 8; ++id) EXPECT_EQ(cave.elementStates[id], expected[id]) << "id " << id;
  EXPECT_EQ(cave.startDialogPending, 1);
  EXPECT_EQ(cave.done, 0);
  // A table of one row is entered but draws nothing.
  EXPECT_EQ(progress.GetStageProgress(kShapes).stageIndex, kShapes);
  EXPECT_EQ(progress.GetStageProgress(kShapes).wanted[0], WantedItem());
  // Stages without an element table stay out of the draw.
  for (int i : {0, 1, 3, 11}) EXPECT_EQ(progress.GetStageProgress(i).stageIndex, -1) << i;
  // Only the entries open at start are unlocked.
  for (int row = 0; row < kEncyclopediaFlags; ++row)
    EXPECT_EQ(progress.IsEncyclopediaEntryUnlocked(row), gEncyclopediaEntries[row].unlockedAtStart != 0);
  // A new game has no current stage until one is set, unlike a failed load, which moves to stage
  // 1.
  EXPECT_EQ(progress.GetCurrentStageIndex(), -1);
  EXPECT_EQ(progress.GetOutcome(), kOutcomeNone);
}

}  // namespace
