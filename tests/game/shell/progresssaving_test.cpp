// Saving the progress into a profile and loading it back, including loads of
// damaged values, which give a new game.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/base/random.h"
#include "game/shell/progress/playerprogress.h"
#include "memorystore.h"
#include "progresstesting.h"
#include "support/logcapture.h"

namespace {

// Plays a fixed piece of game into one C_PlayerProgress, saves it to a MemoryStore and loads it
// into a second object, then compares the two or reads the stored bytes. The map value is 94
// records of 980 bytes, one per stage, and the offset sums in the tests follow that layout. Tests
// of partial or damaged values start from a good save and change the store between SaveTo and
// LoadFrom. A load that returns false still changes the object: it becomes a new game standing at
// stage 1.
constexpr int kCave = 2;

// Copies the bytes instead of casting the pointer, so any offset works whatever its alignment. The
// caller must keep offset + 4 within the vector.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);  // the test machine is little-endian, as the layout
  return v;
}

size_t Occurrences(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

void PutIntAt(std::vector<uint8_t>& bytes, size_t offset, int32_t v) { std::memcpy(bytes.data() + offset, &v, 4); }

// Saving and loading share one stage table, because a load checks the stored wanted slots against
// the rows of that table.
class ProgressSaving : public ::testing::Test {
 protected:
  ProgressSaving() {
    // One row more than the stage's count, as when the next stage's rows
    // follow in memory: an index at the count must not reach it.
    stages.SetElements(kCave, stages.Items(0, 51, "cave"));
    // Row 50 stays in memory with id 50 but no longer counts; valid indexes are 0 to 49.
    stages[kCave].elementCount = 50;
    random.Seed(3);
  }
  // A game with some play in it.
  void Play(C_PlayerProgress& progress) {
    // The calls that follow change the record of the current stage, so this must come first;
    // StoredLayout finds their results in the cave's record.
    progress.SetCurrentStageIndex(kCave);
    progress.RegisterFoundElement(progress.GetStageProgress(kCave).wanted[0].elementId);
    progress.SetElementState(40, kElemStateHotspotHidden);
    progress.MarkStageDone();
    progress.SetStartDialogPending(false);
    // Adds one gem and also marks element 45 of the cave as removed.
    progress.AddGem(45);
    progress.SetBigPearlCount(2);
    progress.SetHintProcess(17);
    progress.SetScenePuzzleIndex(4);
    // The items are out of numeric order on purpose of the check: the stored list and the carried
    // list must keep the order in which they were added.
    for (int item : {3, 120, 0, 57}) progress.GetInventory().AddItem(item);
    // The entry unlocked next depends on the current stage, so the move to stage 21 has to come
    // before it.
    progress.SetCurrentStageIndex(21);
    progress.UnlockEncyclopediaEntry();
  }
  // The outcome is left out of the comparison, since loading sets it to kOutcomeResume whatever
  // the saved object had.
  void ExpectSame(const C_PlayerProgress& a, const C_PlayerProgress& b) {
    for (int i = 0; i < kStageCount; ++i) EXPECT_EQ(a.GetStageProgress(i), b.GetStageProgress(i)) << "stage " << i;
    EXPECT_EQ(a.GetCurrentStageIndex(), b.GetCurrentStageIndex());
    EXPECT_EQ(a.GetBigPearlCount(), b.GetBigPearlCount());
    EXPECT_EQ(a.GetShownGems(), b.GetShownGems());
    EXPECT_EQ(a.GetRewardCount(), b.GetRewardCount());
    EXPECT_EQ(a.GetHintProcess(), b.GetHintProcess());
    EXPECT_EQ(a.GetScenePuzzleIndex(), b.GetScenePuzzleIndex());
    // total is only an output the call needs; the found counts are what is compared.
    int32_t total, foundA, foundB;
    a.GetGemCounts(total, foundA);
    b.GetGemCounts(total, foundB);
    EXPECT_EQ(foundA, foundB);
    EXPECT_EQ(a.GetInventory().GetCarried(), b.GetInventory().GetCarried());
    for (int row = 0; row < kEncyclopediaFlags; ++row)
      EXPECT_EQ(a.IsEncyclopediaEntryUnlocked(row), b.IsEncyclopediaEntryUnlocked(row)) << "entry " << row;
  }

  TestStages stages;
  TRandom random;
  LogCapture log;
};

TEST_F(ProgressSaving, RoundTripKeepsEverythingAndResumes) {
  C_PlayerProgress saved(stages.data(), &random);
  Play(saved);
  MemoryStore store;
  saved.SaveTo(store);
  // One save flushes the store once, after however many values it writes.
  EXPECT_EQ(store.flushes, 1);
  C_PlayerProgress loaded(stages.data(), &random);
  ASSERT_TRUE(loaded.LoadFrom(store));
  ExpectSame(saved, loaded);
  EXPECT_EQ(loaded.GetOutcome(), kOutcomeResume);
  EXPECT_TRUE(loaded.IsEncyclopediaEntryUnlocked(8));  // stage 21 unlocks index 9, which is row 8
  EXPECT_FALSE(loaded.IsEncyclopediaEntryUnlocked(9));
}

TEST_F(ProgressSaving, EveryScenePuzzleNumberOfTheLauncherSurvivesARoundTrip) {
  // 7 and 8 are the mahjong's second and third layouts.
  for (int32_t number : {-1, 0, 6, 7, 8}) {
    SCOPED_TRACE(number);
    C_PlayerProgress saved(stages.data(), &random);
    Play(saved);
    saved.SetScenePuzzleIndex(number);
    MemoryStore store;
    saved.SaveTo(store);
    C_PlayerProgress loaded(stages.data(), &random);
    ASSERT_TRUE(loaded.LoadFrom(store));
    EXPECT_EQ(loaded.GetScenePuzzleIndex(), number);
    ExpectSame(saved, loaded);
  }
}

TEST_F(ProgressSaving, StoredLayout) {
  C_PlayerProgress progress(stages.data(), &random);
  Play(progress);
  MemoryStore store;
  progress.SaveTo(store);
  const std::vector<uint8_t>& map = store.binaries["mapdata"];
  ASSERT_EQ(map.size(), 92120u);
  const StageProgress& cave = progress.GetStageProgress(kCave);
  // The cave's record starts at 2 * 980 = 1960. In it the stage index takes 4 bytes, then come 30
  // wanted slots of 16 bytes up to 484, the two find counts, the done byte, 120 element states
  // from 496 and the dialog byte at 976.
  const size_t at = kCave * 980;
  EXPECT_EQ(IntAt(map, at), kCave);
  EXPECT_EQ(IntAt(map, at + 4), cave.wanted[0].elementIndex);
  EXPECT_EQ(IntAt(map, at + 8), cave.wanted[0].elementId);
  EXPECT_EQ(IntAt(map, at + 12), 1);  // count
  EXPECT_EQ(IntAt(map, at + 16), 1);  // found
  // The last slot starts at 4 + 464 = 468 and ends at 484, just where the next field begins.
  EXPECT_EQ(IntAt(map, at + 4 + 29 * 16), cave.wanted[29].elementIndex);
  EXPECT_EQ(IntAt(map, at + 484), 16);  // to find
  EXPECT_EQ(IntAt(map, at + 488), 1);   // found
  EXPECT_EQ(map[at + 492], 1);          // done
  // The three bytes after the done flag are filler and must be stored as zero; joining them with
  // OR lets one check catch any set bit.
  EXPECT_EQ(map[at + 493] | map[at + 494] | map[at + 495], 0);
  EXPECT_EQ(IntAt(map, at + 496 + 40 * 4), kElemStateHotspotHidden);
  EXPECT_EQ(IntAt(map, at + 496 + 45 * 4), kElemStateRemoved);
  EXPECT_EQ(map[at + 976], 0);  // start dialog shown
  EXPECT_EQ(IntAt(map, 0), -1);  // the main menu is no visit
  // Play leaves this stage alone, so its start dialog is still pending.
  EXPECT_EQ(map[976], 1);
  EXPECT_EQ(store.ints["actualidx"], 21);
  EXPECT_EQ(store.ints["bigpearl"], 2);
  EXPECT_EQ(store.ints["showgem"], 1);
  EXPECT_EQ(store.ints["foundgem"], 1);
  EXPECT_EQ(store.ints["rewardcounter"], 0);
  EXPECT_EQ(store.ints["hintprocess"], 17);
  EXPECT_EQ(store.ints["actualmicrogametype"], 4);
  const std::vector<uint8_t>& items = store.binaries["inventoryitems"];
  // Room for 50 numbers of 4 bytes. The four carried items fill the first 16 bytes and the rest
  // hold -1.
  ASSERT_EQ(items.size(), 200u);
  EXPECT_EQ(IntAt(items, 0), 3);
  EXPECT_EQ(IntAt(items, 4), 120);
  EXPECT_EQ(IntAt(items, 12), 57);
  EXPECT_EQ(IntAt(items, 16), -1);
  EXPECT_EQ(IntAt(items, 196), -1);
  ASSERT_EQ(store.binaries["encyclopediaitems"].size(), 200u);
  EXPECT_EQ(IntAt(store.binaries["encyclopediaitems"], 8 * 4), 1);
}

TEST_F(ProgressSaving, NoCurrentStageSavesStageOneAndFiftyItemsFit) {
  C_PlayerProgress progress(stages.data(), &random);
  std::vector<int> items;
  // Collects the first 60 valid item numbers and skips empty rows such as 5. The loop has no other
  // end, so the item table must hold at least 60 valid items.
  for (int k = 0; items.size() < 60; ++k)
    if (IsInventoryItem(k)) items.push_back(k);
  for (int item : items) progress.GetInventory().AddItem(item);
  MemoryStore store;
  progress.SaveTo(store);
  // The object's own value is -1 here, which a load would refuse as damaged, so stage 1 is stored
  // instead.
  EXPECT_EQ(store.ints["actualidx"], 1);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(IntAt(store.binaries["inventoryitems"], size_t(4 * k)), items[k]);
  C_PlayerProgress loaded(stages.data(), &random);
  ASSERT_TRUE(loaded.LoadFrom(store));
  EXPECT_EQ(loaded.GetInventory().GetCarried().size(), 50u);
  EXPECT_EQ(loaded.GetCurrentStageIndex(), 1);
}

TEST_F(ProgressSaving, AProfileWithoutProgressStartsAtTheFirstCutScene) {
  C_PlayerProgress progress(stages.data(), &random);
  MemoryStore empty;
  EXPECT_FALSE(progress.LoadFrom(empty));
  EXPECT_EQ(progress.GetCurrentStageIndex(), 1);
  EXPECT_EQ(progress.GetOutcome(), kOutcomeResume);
  // LoadFrom returns false here as it does for damage, so only the missing log line tells the two
  // cases apart.
  EXPECT_EQ(log.Text().find("damaged"), std::string::npos);
  EXPECT_EQ(progress.AdvanceStage(), kStageCutScene);
}

TEST_F(ProgressSaving, ShorterValuesFillWhatTheyCover) {
  C_PlayerProgress saved(stages.data(), &random);
  Play(saved);
  MemoryStore store;
  saved.SaveTo(store);
  // The cut falls on a record boundary, 2940 bytes; a size that is not a multiple of 980 would
  // count as damage.
  store.binaries["mapdata"].resize(3 * 980);  // stages 0 to 2
  // Eight bytes keep the first two items, 3 and 120.
  store.binaries["inventoryitems"].resize(8);
  store.binaries.erase("encyclopediaitems");
  C_PlayerProgress loaded(stages.data(), &random);
  // A copy, not a reference, so that the load cannot change the value it is later compared with.
  const StageProgress fresh = loaded.GetStageProgress(kCave + 1);
  ASSERT_TRUE(loaded.LoadFrom(store));
  EXPECT_EQ(loaded.GetStageProgress(kCave), saved.GetStageProgress(kCave));
  EXPECT_EQ(loaded.GetStageProgress(kCave + 1), fresh);
  EXPECT_EQ(loaded.GetInventory().GetCarried(), (std::vector<int32_t>{3, 120}));
  EXPECT_FALSE(loaded.IsEncyclopediaEntryUnlocked(8));  // absent flags keep the new game's
}

TEST_F(ProgressSaving, AnItemListedTwiceIsCarriedOnceWithALogLine) {
  C_PlayerProgress saved(stages.data(), &random);
  Play(saved);
  MemoryStore store;
  saved.SaveTo(store);
  std::vector<uint8_t>& items = store.binaries["inventoryitems"];
  // The -1 in the middle is skipped and does not end the list: 57 after it is still loaded. The
  // second 3 and the second 120 are dropped, which leaves 3, 120, 57.
  for (int32_t k = 0; k < 6; ++k) PutIntAt(items, 4 * k, std::vector<int32_t>{3, 120, 3, -1, 120, 57}[k]);
  C_PlayerProgress loaded(stages.data(), &random);
  ASSERT_TRUE(loaded.LoadFrom(store));
  EXPECT_EQ(loaded.GetInventory().GetCarried(), (std::vector<int32_t>{3, 120, 57}));
  EXPECT_EQ(Occurrences(log.Text(), "lists item 3 twice"), 1u);
  EXPECT_EQ(Occurrences(log.Text(), "lists item 120 twice"), 1u);
  EXPECT_EQ(log.Text().find("damaged"), std::string::npos);
}

// A player at 99 gems who finds a gem worth two (five rewards taken) shows
// and saves 100, never 101: a save above 100 would be taken as damaged.
TEST_F(ProgressSaving, ADoubleGemAtNinetyNineShowsAndSavesAHundred) {
  C_PlayerProgress saved(stages.data(), &random);
  Play(saved);
  MemoryStore store;
  saved.SaveTo(store);
  // Writing the store directly sets up the state without collecting 99 gems one by one.
  store.ints["showgem"] = 99;
  store.ints["foundgem"] = 99;
  store.ints["rewardcounter"] = 5;
  C_PlayerProgress player(stages.data(), &random);
  ASSERT_TRUE(player.LoadFrom(store));
  ASSERT_EQ(player.GetGemIncrement(), 2);
  // 99 + 2 would be 101, and the shown count stops at 100.
  player.AddGem(46);
  EXPECT_EQ(player.GetShownGems(), 100);
  MemoryStore again;
  player.SaveTo(again);
  EXPECT_EQ(again.ints["showgem"], 100);
  C_PlayerProgress loaded(stages.data(), &random);
  EXPECT_TRUE(loaded.LoadFrom(again));
  EXPECT_EQ(loaded.GetShownGems(), 100);
}

TEST_F(ProgressSaving, DamagedValuesGiveANewGameWithALogLine) {
  using Damage = std::function<void(MemoryStore&)>;
  const struct {
    const char* what;
    // Changes one thing in a copy of a good save, so a refusal can only come from that change.
    // "half-empty slot", for example, writes a count of 3 into slot 29, whose element index is
    // still -1.
    Damage damage;
  } cases[] = {
      {"map too long", [](MemoryStore& s) { s.binaries["mapdata"].resize(92121); }},
      {"map not whole records", [](MemoryStore& s) { s.binaries["mapdata"].resize(981); }},
      {"stage index of another stage", [](MemoryStore& s) { PutIntAt(s.binaries["mapdata"], kCave * 980, 5); }},
      {"stage index on a map stage", [](MemoryStore& s) { PutIntAt(s.binaries["mapdata"], 3 * 980, 3); }},
      {"wanted element at the row past the table",
       [](MemoryStore& s) {
         // Index and id both match the spare row 50 that the fixture leaves in memory, so only the
         // check against elementCount can refuse this slot.
         PutIntAt(s.binaries["mapdata"], kCave * 980 + 4, 50);
         PutIntAt(s.binaries["mapdata"], kCave * 980 + 8, 50);
       }},
      {"wanted element id not the row's",
       [](MemoryStore& s) { PutIntAt(s.binaries["mapdata"], kCave * 980 + 8, 119); }},
      {"wanted slot on a stage without a table",
       [](MemoryStore& s) { PutIntAt(s.binaries["mapdata"], 9 * 980 + 4, 0); }},
      {"found more than wanted", [](MemoryStore& s) { PutIntAt(s.binaries["mapdata"], kCave * 980 + 16, 2); }},
      {"half-empty slot", [](MemoryStore& s) { PutIntAt(s.binaries["mapdata"], kCave * 980 + 4 + 29 * 16 + 8, 3); }},
      {"negative find count", [](MemoryStore& s) { PutIntAt(s.binaries["mapdata"], kCave * 980 + 488, -1); }},
      {"done flag 2", [](MemoryStore& s) { s.binaries["mapdata"][kCave * 980 + 492] = 2; }},
      {"element state 8", [](MemoryStore& s) { PutIntAt(s.binaries["mapdata"], kCave * 980 + 496, 8); }},
      {"stage index 94", [](MemoryStore& s) { s.ints["actualidx"] = 94; }},
      {"stage index -1", [](MemoryStore& s) { s.ints["actualidx"] = -1; }},
      {"shown gems 101", [](MemoryStore& s) { s.ints["showgem"] = 101; }},
      {"six rewards", [](MemoryStore& s) { s.ints["rewardcounter"] = 6; }},
      {"negative pearls", [](MemoryStore& s) { s.ints["bigpearl"] = -3; }},
      {"hint frame 41", [](MemoryStore& s) { s.ints["hintprocess"] = 41; }},
      {"scene puzzle 9", [](MemoryStore& s) { s.ints["actualmicrogametype"] = 9; }},
      {"scene puzzle -2", [](MemoryStore& s) { s.ints["actualmicrogametype"] = -2; }},
      {"inventory item 122", [](MemoryStore& s) { PutIntAt(s.binaries["inventoryitems"], 4, 122); }},
      {"inventory item 5, an empty row", [](MemoryStore& s) { PutIntAt(s.binaries["inventoryitems"], 4, 5); }},
      {"inventory item 121, an empty row", [](MemoryStore& s) { PutIntAt(s.binaries["inventoryitems"], 4, 121); }},
      {"inventory too long", [](MemoryStore& s) { s.binaries["inventoryitems"].resize(204); }},
      {"inventory not whole numbers", [](MemoryStore& s) { s.binaries["inventoryitems"].resize(7); }},
      {"encyclopedia flag 2", [](MemoryStore& s) { PutIntAt(s.binaries["encyclopediaitems"], 0, 2); }},
      {"encyclopedia too long", [](MemoryStore& s) { s.binaries["encyclopediaitems"].resize(400); }},
  };
  C_PlayerProgress saved(stages.data(), &random);
  Play(saved);
  MemoryStore good;
  saved.SaveTo(good);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStore store = good;
    c.damage(store);
    C_PlayerProgress loaded(stages.data(), &random);
    // The log keeps growing through the loop, so each case compares with the count before its own
    // load.
    const size_t before = Occurrences(log.Text(), "Warning: the saved progress is damaged");
    EXPECT_FALSE(loaded.LoadFrom(store));
    EXPECT_EQ(Occurrences(log.Text(), "Warning: the saved progress is damaged"), before + 1);
    // The new-game record: a fresh draw, positioned for the first cut-scene.
    EXPECT_EQ(loaded.GetCurrentStageIndex(), 1);
    EXPECT_EQ(loaded.GetOutcome(), kOutcomeResume);
    // The good save has 1 found here, stage 21, four items, one gem and two pearls, so values
    // taken over before the damage was noticed would show in these checks.
    EXPECT_EQ(loaded.GetStageProgress(kCave).found, 0);
    EXPECT_EQ(loaded.GetStageProgress(kCave).toFind, 16);
    EXPECT_TRUE(loaded.GetInventory().GetCarried().empty());
    EXPECT_EQ(loaded.GetShownGems(), 0);
    EXPECT_EQ(loaded.GetBigPearlCount(), 0);
    EXPECT_EQ(loaded.GetScenePuzzleIndex(), -1);
    EXPECT_FALSE(loaded.IsEncyclopediaEntryUnlocked(8));
  }
}

}  // namespace
