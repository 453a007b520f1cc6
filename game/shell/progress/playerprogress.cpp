/*
 * Starts a new game's progress and draws what each hidden-object visit asks the player to find.
 * StartNewGame resets the records and counters, then DrawWantedItems calls PickVisit for every
 * stage in table order. PickVisit sets the element states, takes the items that must be wanted and
 * fills up with random ones, asking IsItemWantedInOtherVisit to avoid repeats between visits to
 * the same scene. One global pointer owns the progress object that the rest of the game asks for.
 */
#include "game/shell/progress/playerprogress.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/base/random.h"
#include "core/platform/platform.h"

namespace {

std::unique_ptr<C_PlayerProgress> gPlayerProgress;

// The state a new game gives an element, by its kind and visibility.
int32_t InitialState(const SceneElement& e) {
  const bool shown = e.visibleAtStart != 0;
  // An item without a code falls through to the untouched state at the end, whether it is visible
  // or not.
  if (e.kind == kElemItem && e.code != -1) return shown ? kElemStateItemShown : kElemStateItemHidden;
  if (e.kind == kElemHotspot) return shown ? kElemStateHotspotShown : kElemStateHotspotHidden;
  if (e.kind == kElemPicture || e.kind == kElemOverlay) return shown ? kElemStateShown : kElemStateHidden;
  return kElemStateUntouched;
}

// Looks only at the first slots entries, the ones already filled, because the rest hold no element
// row yet.
bool NameWanted(const StageProgress& progress, int slots, const StageRecord& stage, const char* name) {
  for (int k = 0; k < slots; ++k)
    if (!std::strcmp(stage.elements[progress.wanted[k].elementIndex].name, name)) return true;
  return false;
}

}  // namespace

C_PlayerProgress::C_PlayerProgress(const StageRecord* stages, TRandom* random)
    : mStageTable(stages), mRandom(random) {
  StartNewGame();
}

void C_PlayerProgress::StartNewGame() {
  for (StageProgress& record : mStages) record = StageProgress();
  mBigPearls = 0;
  mCurrentStage = mOutcome = mScenePuzzle = mNavPuzzleCode = mCloseUpCode = -1;
  mInventory.BuildSlots();
  // Must come before the draw, which reads the other visits' lists: lists left from an earlier
  // game would wrongly rule out items.
  ClearStageProgress();
  DrawWantedItems();
  ResetEncyclopediaFlags();
}

// A generator given to the constructor comes first, then the platform's. The static fallback keeps
// its state between calls, so it goes on with its sequence and doesn't start over.
uint32_t C_PlayerProgress::NextRandom() {
  if (mRandom) return mRandom->NextUInt32();
  if (TPlatform* platform = TPlatform::GetInstance()) return platform->Random();
  static TRandom fallback;
  return fallback.NextUInt32();
}

void C_PlayerProgress::ClearStageProgress() {
  mTotalGems = kTotalGems;
  mFoundGems = mShownGems = mRewardCount = mHintProcess = 0;
  for (StageProgress& record : mStages) record = StageProgress();
}

// Counts every item row that shares row r's name, so three rows with one name give one slot with
// count 3. It advances the caller's slots; the caller must see to it that a slot is free.
int32_t C_PlayerProgress::FillWantedSlot(StageProgress& progress, int& slots, const StageRecord& stage, int r) {
  const SceneElement& element = stage.elements[r];
  int32_t count = 0;
  for (int k = 0; k < stage.elementCount; ++k)
    count += stage.elements[k].kind == kElemItem && !std::strcmp(stage.elements[k].name, element.name);
  progress.wanted[slots++] = WantedItem{r, element.id, count, 0};
  return count;
}

void C_PlayerProgress::DrawWantedItems() {
  mTotalGems = kTotalGems;
  mFoundGems = mShownGems = mRewardCount = mHintProcess = 0;
  for (int i = 0; i < kStageCount; ++i) PickVisit(i);
}

bool C_PlayerProgress::PickCurrentVisit() {
  // A visit that already has its list is left alone, so the player's finds aren't drawn over.
  if (!HasCurrentStage() || mStages[mCurrentStage].IsActive()) return false;
  PickVisit(mCurrentStage);
  return mStages[mCurrentStage].IsActive();
}

void C_PlayerProgress::PickVisit(int i) {
  StageProgress& progress = mStages[i];
  // Set before the checks, so a stage that isn't a hidden-object scene or has no elements keeps -1
  // here.
  progress.stageIndex = -1;
  progress.done = 0;
  progress.toFind = progress.found = 0;
  progress.startDialogPending = 1;
  const StageRecord& stage = mStageTable[i];
  if (!IsSceneStageKind(stage.kind) || !stage.elements || stage.elementCount <= 0) return;
  progress.stageIndex = i;
  const int n = stage.elementCount;
  std::fill(std::begin(progress.elementStates), std::end(progress.elementStates), kElemStateUntouched);
  for (int r = 0; r < n; ++r) {
    const SceneElement& e = stage.elements[r];
    // The states are indexed by element id, not by row, and an id outside the array is passed
    // over.
    if (e.id >= 0 && e.id < kElementStates) progress.elementStates[e.id] = InitialState(e);
  }
  std::fill(std::begin(progress.wanted), std::end(progress.wanted), WantedItem());
  if (n <= 1) return;

  int slots = 0;
  int remaining = stage.findCount;
  // Items that turn into inventory items are always wanted, once per name.
  for (int r = 0; r < n && slots < kWantedSlots; ++r) {
    const SceneElement& e = stage.elements[r];
    // The name test keeps copies out: the first row of a name already counted all of them in its
    // slot.
    if (e.kind != kElemItem || e.code == -1 || !e.interactive || NameWanted(progress, slots, stage, e.name)) continue;
    progress.toFind += FillWantedSlot(progress, slots, stage, r);
    --remaining;
  }
  // Then random items, picked among the rows still acceptable, so the picks
  // end when none is left even if the find count is not reached.
  std::vector<int> candidates;
  for (int r = 0; r < n; ++r) {
    const SceneElement& e = stage.elements[r];
    if (e.kind == kElemItem && e.interactive && !NameWanted(progress, slots, stage, e.name) &&
        (n <= 40 || !IsItemWantedInOtherVisit(e.name, i)))
      candidates.push_back(r);
  }
  do {
    // Also guards the modulo below, which would divide by zero on an empty list.
    if (candidates.empty() || slots >= kWantedSlots) break;
    const int r = candidates[NextRandom() % candidates.size()];
    const int32_t count = FillWantedSlot(progress, slots, stage, r);
    // A shape to find counts once, however many copies the scene holds.
    progress.toFind += stage.kind == kStageHOWordList ? count : 1;
    const char* name = stage.elements[r].name;
    // Drops every row of the picked name, not just the picked one. After a key is drawn from key,
    // key, cup only the cup is left, so no name is wanted twice and the list shrinks with each
    // pick.
    std::erase_if(candidates, [&](int k) { return !std::strcmp(stage.elements[k].name, name); });
    --remaining;
  } while (remaining > 0);
}

bool C_PlayerProgress::IsItemWantedInOtherVisit(const char* name, int stage) const {
  if (stage < 0 || stage >= kStageCount) return false;
  int examined = 0;
  for (int j = 0; j < kStageCount && examined < 2; ++j) {
    if (j == stage || std::strcmp(mStageTable[j].name, mStageTable[stage].name)) continue;
    // Counted before the check for an active visit, so an inactive one uses up one of the two
    // places as well.
    ++examined;
    const StageProgress& other = mStages[j];
    const StageRecord& record = mStageTable[j];
    if (!other.IsActive() || !record.elements) continue;
    for (const WantedItem& item : other.wanted)
      if (item.elementIndex >= 0 && item.elementIndex < record.elementCount &&
          !std::strcmp(record.elements[item.elementIndex].name, name))
        return true;
  }
  return false;
}

void C_PlayerProgress::ResetEncyclopediaFlags() {
  for (int i = 0; i < kEncyclopediaFlags; ++i) mEncyclopedia[i] = gEncyclopediaEntries[i].unlockedAtStart ? 1 : 0;
}

C_PlayerProgress* CreatePlayerProgress(const StageRecord* stages) {
  // The old object is destroyed before the new one is built, so pointers from an earlier
  // GetPlayerProgress are no longer valid after this call.
  gPlayerProgress.reset();
  gPlayerProgress = std::make_unique<C_PlayerProgress>(stages);
  return gPlayerProgress.get();
}

void DeletePlayerProgress() { gPlayerProgress.reset(); }

C_PlayerProgress* GetPlayerProgress() { return gPlayerProgress.get(); }
