// Saving a player's progress into a profile and loading it back. A stored
// progress is outside input (the preferences file can be edited): every value
// is checked before any of it is used, and a damaged one gives a new game.
#include <cstring>
#include <vector>

#include "core/base/log.h"
#include "core/prefs/prefsdb.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/progressstore.h"
#include "game/shell/progress/usersettings.h"

namespace {

constexpr int kListBytes = 50 * 4;  // "inventoryitems" and "encyclopediaitems"
// 30 slots times 120 elements, 3600: a generous upper bound for the find counts of one stage.
constexpr int kMaxFinds = kWantedSlots * kElementStates;
constexpr int kLastHintFrame = 40;
// The scene-puzzle launcher opens numbers 0 to 8 (the mahjong takes 6 to 8).
constexpr int kLastScenePuzzle = 8;

// Lowest byte first, by shifting rather than copying memory, so the stored form is the same on a
// machine of either byte order: 260 becomes 4, 1, 0, 0. GetInt reverses it, and -1 survives as
// four bytes of 255.
void PutInt(uint8_t* out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t GetInt(const uint8_t* in) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// A list value of up to 50 numbers; empty when absent. False when it cannot be one.
bool ReadList(C_ProgressStore& store, const char* key, std::vector<uint8_t>& bytes) {
  // A null buffer asks for the size only; -1 means that the value is absent.
  const int32_t size = store.GetBinary(key, nullptr, 0);
  bytes.clear();
  if (size == -1) return true;
  if (size < 0 || size > kListBytes || size % 4) return false;
  bytes.resize(static_cast<size_t>(size));
  // The buffer has exactly the reported size, so a result other than 0 means that the bytes were
  // not copied.
  return size == 0 || store.GetBinary(key, bytes.data(), size) == 0;
}

}  // namespace

// False means that nothing was written, for want of a database or a current profile. True says
// only that the values were handed to the store; a failing file is reported through
// GetSaveProblem.
bool C_PlayerProgress::Save(int user) {
  C_UserSettings* settings = GetUserSettings();
  TPrefsDB* prefs = settings ? settings->GetPrefs() : nullptr;
  if (!prefs) return false;
  if (user < 0) {
    WriteLog("Warning: no profile to save the progress to");
    return false;
  }
  C_PrefsProgressStore store(*prefs, user);
  SaveTo(store);
  return true;
}

void C_PlayerProgress::SaveTo(C_ProgressStore& store) {
  std::vector<uint8_t> map(kMapDataBytes);
  // Records lie back to back in stage order, so record 2 starts at byte 1960.
  for (int i = 0; i < kStageCount; ++i) StoreStageProgress(mStages[i], map.data() + i * kStageProgressBytes);
  store.SetBinary("mapdata", map.data(), kMapDataBytes);
  store.SetInt("bigpearl", mBigPearls);
  store.SetInt("actualidx", GetStageIndexForSave());
  store.SetInt("foundgem", mFoundGems);
  store.SetInt("showgem", mShownGems);
  store.SetInt("rewardcounter", mRewardCount);
  store.SetInt("hintprocess", mHintProcess);
  store.SetInt("actualmicrogametype", mScenePuzzle);
  uint8_t items[kListBytes];
  const std::vector<int32_t>& carried = mInventory.GetCarried();
  // Places behind the last carried item are stored as -1, the value LoadFrom accepts for an empty
  // place.
  for (int k = 0; k < kStoredInventoryItems; ++k)
    PutInt(items + 4 * k, k < static_cast<int>(carried.size()) ? carried[static_cast<size_t>(k)] : -1);
  store.SetBinary("inventoryitems", items, kListBytes);
  uint8_t flags[kListBytes];
  for (int k = 0; k < kEncyclopediaFlags; ++k) PutInt(flags + 4 * k, mEncyclopedia[k]);
  store.SetBinary("encyclopediaitems", flags, kListBytes);
  store.Flush();
}

// Returns true only when a stored progress was taken over. Without a database or profile just the
// position, counters and scene puzzle are set; the stage records stay as they are.
bool C_PlayerProgress::Load(int user) {
  C_UserSettings* settings = GetUserSettings();
  TPrefsDB* prefs = settings ? settings->GetPrefs() : nullptr;
  if (!prefs || user < 0) {
    // Positioned for the start of the story, as a profile without a save.
    mOutcome = kOutcomeResume;
    mCurrentStage = 1;
    mBigPearls = mFoundGems = mShownGems = mRewardCount = mHintProcess = 0;
    mScenePuzzle = -1;
    return false;
  }
  C_PrefsProgressStore store(*prefs, user);
  return LoadFrom(store);
}

// Works in three passes: read everything into local copies, check them, then assign. A damaged
// value found late thus cannot leave this object half old and half loaded. Each way out sets
// mOutcome to kOutcomeResume, so the next AdvanceStage opens mCurrentStage itself.
bool C_PlayerProgress::LoadFrom(C_ProgressStore& store) {
  auto positionForStart = [this] {
    mOutcome = kOutcomeResume;
    mCurrentStage = 1;
    mBigPearls = mFoundGems = mShownGems = mRewardCount = mHintProcess = 0;
    mScenePuzzle = -1;
  };
  // positionForStart runs after StartNewGame so that its stage and outcome are the last ones
  // written. It returns false so that callers can return its result directly.
  auto damaged = [&](const TString& why) {
    WriteLog("Warning: the saved progress is damaged (%s); a new game starts", why);
    StartNewGame();
    positionForStart();
    return false;
  };

  const int32_t mapSize = store.GetBinary("mapdata", nullptr, 0);
  if (mapSize == -1) {
    positionForStart();  // never saved: the new game starts at the first cut-scene
    return false;
  }
  // Only whole records are accepted: 1960 bytes are two, while 1000 leave a remainder of 20 and
  // are refused. The upper limit also keeps the loop below inside the loaded records.
  if (mapSize < 0 || mapSize > kMapDataBytes || mapSize % kStageProgressBytes)
    return damaged(TString::Format("\"mapdata\" holds %d bytes", mapSize));
  std::vector<uint8_t> map(static_cast<size_t>(mapSize));
  if (mapSize > 0 && store.GetBinary("mapdata", map.data(), mapSize) != 0)
    return damaged("\"mapdata\" cannot be read");
  std::vector<uint8_t> items, flags;
  if (!ReadList(store, "inventoryitems", items)) return damaged("\"inventoryitems\" is not a list");
  if (!ReadList(store, "encyclopediaitems", flags)) return damaged("\"encyclopediaitems\" is not a list");

  // A shorter map fills the records it covers; the rest keep the new game's.
  std::vector<StageProgress> loaded(std::begin(mStages), std::end(mStages));
  for (int i = 0; i * kStageProgressBytes < mapSize; ++i) LoadStageProgress(map.data() + i * kStageProgressBytes, loaded[i]);
  const int32_t bigPearls = store.GetInt("bigpearl", 0);
  const int32_t stage = store.GetInt("actualidx", 1);
  const int32_t foundGems = store.GetInt("foundgem", 0);
  const int32_t shownGems = store.GetInt("showgem", 0);
  const int32_t rewards = store.GetInt("rewardcounter", 0);
  const int32_t hint = store.GetInt("hintprocess", 0);
  const int32_t scenePuzzle = store.GetInt("actualmicrogametype", -1);

  // Every value is checked before any is taken.
  for (int i = 0; i < kStageCount; ++i) {
    const StageProgress& p = loaded[i];
    const StageRecord& record = mStageTable[i];
    auto bad = [&](const char* what) { return damaged(TString::Format("stage %d: %s", i, what)); };
    // A record is either inactive, with -1, or carries its own position, and the latter only on a
    // scene stage.
    if (p.stageIndex != -1 && !(p.stageIndex == i && IsSceneStageKind(record.kind))) return bad("stage index");
    // Both are unsigned bytes, so testing for more than 1 covers every wrong value.
    if (p.done > 1 || p.startDialogPending > 1) return bad("flags");
    if (!InRange(p.toFind, 0, kMaxFinds) || !InRange(p.found, 0, kMaxFinds)) return bad("find counts");
    for (int32_t state : p.elementStates)
      if (!InRange(state, kElemStateUntouched, kElemStateHidden)) return bad("element state");
    for (const WantedItem& w : p.wanted) {
      if (w.elementIndex == -1) {
        // A slot marked empty must have its other fields at their defaults too, so no stray id or
        // count is carried along.
        if (!(w == WantedItem())) return bad("empty wanted slot");
        continue;
      }
      // Has to come before the next test, which uses elementIndex as a subscript into the element
      // table.
      if (!record.elements || !InRange(w.elementIndex, 0, record.elementCount - 1)) return bad("wanted element");
      // The id is stored beside the row number and both must still agree, so a save made with a
      // differently ordered element table is refused instead of pointing at another object.
      if (w.elementId != record.elements[w.elementIndex].id || !InRange(w.count, 1, record.elementCount) ||
          !InRange(w.found, 0, w.count))
        return bad("wanted item");
    }
  }
  // mCurrentStage later indexes both mStages and the stage table, so the last valid value is
  // kStageCount - 1.
  if (!InRange(stage, 0, kStageCount - 1)) return damaged(TString::Format("stage index %d", stage));
  // The reward counter may equal the number of thresholds, which means that all of them were
  // given; TakeNextReward tests for that before reading the table.
  if (!InRange(bigPearls, 0, kMaxProgressCounter) || !InRange(foundGems, 0, kMaxProgressCounter) ||
      !InRange(shownGems, 0, kTotalGems) || !InRange(rewards, 0, static_cast<int32_t>(std::size(gRewardThresholds))) ||
      !InRange(hint, 0, kLastHintFrame))
    return damaged("counters");
  if (!InRange(scenePuzzle, -1, kLastScenePuzzle)) return damaged(TString::Format("scene puzzle %d", scenePuzzle));
  for (size_t k = 0; k < items.size(); k += 4) {
    const int32_t item = GetInt(items.data() + k);
    if (item != -1 && !IsInventoryItem(item)) return damaged(TString::Format("inventory item %d", item));
  }
  for (size_t k = 0; k < flags.size(); k += 4)
    if (!InRange(GetInt(flags.data() + k), 0, 1)) return damaged("encyclopedia flags");

  // Nothing from here on can fail, so the object changes only once the whole save has passed.
  for (int i = 0; i < kStageCount; ++i) mStages[i] = loaded[i];
  mOutcome = kOutcomeResume;
  mBigPearls = bigPearls;
  mCurrentStage = stage;
  mFoundGems = foundGems;
  mShownGems = shownGems;
  mRewardCount = rewards;
  mHintProcess = hint;
  mScenePuzzle = scenePuzzle;
  // Absent flags keep the new game's; a shorter list sets the flags it holds.
  for (size_t k = 0; k < flags.size(); k += 4) mEncyclopedia[k / 4] = GetInt(flags.data() + k);
  // Emptied first, or items carried before the load would mix with the saved ones and be taken for
  // duplicates below.
  mInventory.Clear();
  for (size_t k = 0; k < items.size(); k += 4) {
    const int32_t item = GetInt(items.data() + k);
    // One button per item: a second entry would leave a bar position without its picture.
    if (item != -1 && mInventory.IsCarried(item)) {
      WriteLog("Warning: the saved inventory lists item %d twice; the second is ignored", item);
      continue;
    }
    mInventory.AddItem(item);
  }
  return true;
}
