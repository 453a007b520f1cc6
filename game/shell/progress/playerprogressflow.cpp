// The story flow and the operations the screens call on the progress.
#include <cstring>
#include <iterator>
#include <span>

#include "core/base/random.h"
#include "game/content/names/contentnames.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/screenclosing.h"
#include "game/shell/host/shellhost.h"
#include "game/shell/progress/usersettings.h"

namespace {

// UnlockEncyclopediaEntry loops to kEncyclopediaFlags over this table and uses the row number as
// the subscript into mEncyclopedia, so a row added without raising the constant must not compile.
static_assert(std::size(gEncyclopediaEntries) == kEncyclopediaFlags);
static_assert(std::size(gStageTable) == kStageCount);

constexpr int32_t kLateStep = 29;  // from here on only six random win dialogs
constexpr int32_t kStepItemRemoved = 72;

}  // namespace

void C_PlayerProgress::SaveProgressIfProfile() {
  if (C_UserSettings* settings = GetUserSettings()) Save(settings->GetCurrentUser());
}

void C_PlayerProgress::SaveAdvanceFrom(int32_t finished) {
  // Stored with the advance made, so that a game ended on the next screen
  // (its window closed, a signal) does not play the finished stage again.
  // The story's end leads to the menu, which a profile cannot resume: that
  // profile keeps the finished stage.
  const int32_t next = mCurrentStage;
  // The save takes its position from this object, so the finished stage stands in just for the
  // save and 0 is put back right after it.
  if (next == 0) mCurrentStage = finished;
  SaveProgressIfProfile();
  mCurrentStage = next;
}

// Only records how the stage ended and closes the screens; the stage index moves later, when
// OpenStageScreen calls AdvanceStage, which reads mOutcome. The outcome is therefore stored before
// the closing starts.
void C_PlayerProgress::FinishStage(int32_t outcome) {
  mOutcome = outcome;
  CloseScreensDownTo(nullptr);
}

// Moves mCurrentStage according to mOutcome and returns the new stage's kind, by which
// OpenStageScreen picks the screen; -1 stands for an unknown outcome or no stage. mOutcome is not
// reset here, so a second call without a new outcome repeats the same move.
int32_t C_PlayerProgress::AdvanceStage() {
  const int32_t finished = mCurrentStage;
  switch (mOutcome) {
    case kOutcomeSceneWon:
    case kOutcomeMiniGameEnded:
      // A won scene whose next row is a mini-game of the same step leads straight into it: from
      // row 10 to row 11, say. Otherwise a complete step leads to the next one, and an incomplete
      // one back to its map.
      if (mOutcome == kOutcomeSceneWon && IsNextStageMiniGame()) {
        ++mCurrentStage;
      } else if (IsStepComplete()) {
        mCurrentStage = FindFirstStageOfNextStep();
        // mCurrentStage has already moved, so the kind passed is that of the new step's first
        // stage, not of the finished one.
        UpdateInventoryForStep(GetStageKind());
      } else {
        mCurrentStage = FindMapStageOfStep();
      }
      SaveAdvanceFrom(finished);
      break;
    case kOutcomeToMap:
      mCurrentStage = FindMapStageOfStep();
      break;
    case kOutcomeCutSceneEnded:
      ++mCurrentStage;
      // Stepping past the last row leaves no current stage. Index 0 is the menu, which
      // SaveAdvanceFrom recognises as the story's end.
      if (!HasCurrentStage()) mCurrentStage = 0;
      SaveAdvanceFrom(finished);
      break;
    case kOutcomeNone:
    case 2:
      ++mCurrentStage;
      if (!HasCurrentStage()) mCurrentStage = 0;
      break;
    case kOutcomeQuitToMenu:
      // Saved before the index is cleared; the other way round the position in the story would be
      // gone by the time of the save.
      SaveProgressIfProfile();
      mCurrentStage = 0;
      break;
    case kOutcomeStay:
      break;
    // Load sets this outcome, so the first advance after it opens the loaded stage itself instead
    // of the one behind it.
    case kOutcomeResume:
      if (!HasCurrentStage()) mCurrentStage = 0;
      break;
    default:
      return -1;
  }
  return GetStageKind();
}

int32_t C_PlayerProgress::GetCurrentStep() const { return Current() ? Current()->step : -1; }
int32_t C_PlayerProgress::GetStageKind() const { return Current() ? Current()->kind : -1; }
TString C_PlayerProgress::GetStageName() const { return Current() ? TString(Current()->name) : TString(); }
int32_t C_PlayerProgress::GetStageFindCount() const { return Current() ? Current()->findCount : 0; }

int32_t C_PlayerProgress::CountStagesOfStep(int32_t step) const {
  int32_t count = 0;
  for (int i = 0; i < kStageCount; ++i) count += mStageTable[i].step == step;
  return count;
}

bool C_PlayerProgress::HasStageAt(int32_t step, int32_t location) const {
  for (int i = 0; i < kStageCount; ++i)
    if (mStageTable[i].step == step && mStageTable[i].mapLocation == location) return true;
  return false;
}

// True when the very next row belongs to the same step and is a mini-game. The last row has no
// successor, hence the test on mCurrentStage + 1 before the table is read.
bool C_PlayerProgress::IsNextStageMiniGame() const {
  if (!HasCurrentStage() || mCurrentStage + 1 >= kStageCount) return false;
  const StageRecord& next = mStageTable[mCurrentStage + 1];
  return next.step == Current()->step && IsMiniGameStageKind(next.kind);
}

// A step is complete when its rows of kinds 5 to 8 are marked done; rows of other kinds do not
// count, so a step without such rows is complete at once. A stage just won counts only if
// MarkStageDone ran before AdvanceStage. No current stage, or standing on the last row, also gives
// true.
bool C_PlayerProgress::IsStepComplete() const {
  if (!HasCurrentStage() || mCurrentStage + 1 >= kStageCount) return true;
  const int32_t step = Current()->step;
  for (int i = 0; i < kStageCount; ++i) {
    const StageRecord& stage = mStageTable[i];
    if (stage.step == step && stage.kind >= 5 && stage.kind <= 8 && !mStages[i].done) return false;
  }
  return true;
}

// Relies on step numbers rising by one: from step 28 it looks for the first row of step 29. If
// that number has no row the result is 0, the menu, which ends the story.
int32_t C_PlayerProgress::FindFirstStageOfNextStep() const {
  if (!HasCurrentStage()) return 0;
  for (int i = 0; i < kStageCount; ++i)
    if (mStageTable[i].step == Current()->step + 1) return i;
  return 0;
}

// A step without a map row keeps the current index, so the caller stays where it is.
int32_t C_PlayerProgress::FindMapStageOfStep() const {
  if (!HasCurrentStage()) return mCurrentStage;
  for (int i = 0; i < kStageCount; ++i)
    if (mStageTable[i].step == Current()->step && mStageTable[i].kind == kStageSelectionMap) return i;
  return mCurrentStage;
}

// The scan runs to the end, so the last matching row of the step wins, and an unknown location
// changes nothing. The index is assigned only after the loop because the condition reads Current()
// on each turn.
void C_PlayerProgress::SelectLocation(int32_t location) {
  if (!HasCurrentStage()) return;
  int32_t chosen = -1;
  for (int i = 0; i < kStageCount; ++i)
    if (mStageTable[i].step == Current()->step && mStageTable[i].mapLocation == location) chosen = i;
  if (chosen != -1) mCurrentStage = chosen;
}

// False also covers a location that has no row in the current step; use HasStageAt to tell the two
// apart.
bool C_PlayerProgress::IsLocationDone(int32_t location) const {
  if (!HasCurrentStage()) return false;
  for (int i = 0; i < kStageCount; ++i)
    if (mStageTable[i].step == Current()->step && mStageTable[i].mapLocation == location) return mStages[i].done;
  return false;
}

// Both counts are cleared first, so a location without a row, or no current stage, reports 0 of 0.
void C_PlayerProgress::GetLocationFoundCounts(int32_t& toFind, int32_t& found, int32_t location) const {
  toFind = found = 0;
  if (!HasCurrentStage()) return;
  for (int i = 0; i < kStageCount; ++i)
    if (mStageTable[i].step == Current()->step && mStageTable[i].mapLocation == location) {
      toFind = mStages[i].toFind;
      found = mStages[i].found;
    }
}

// Called by AdvanceStage on entering a new step, with the kind of that step's first stage; kinds
// not named here leave the carried items alone.
void C_PlayerProgress::UpdateInventoryForStep(int32_t kind) {
  if (kind == kStageMGColor || kind == kStageMGPathfinder) {
    mInventory.Clear();
  } else if (kind == kStageMGMikado) {
    mInventory.RemoveItem(kStepItemRemoved, true);
  }
}

// The count and the pointer fall back together: without a current stage the caller gets 0 and
// null, so a loop over the rows does nothing.
const SceneElement* C_PlayerProgress::GetStageElements(int32_t& count) const {
  count = Current() ? Current()->elementCount : 0;
  return Current() ? Current()->elements : nullptr;
}

const SceneEffect* C_PlayerProgress::GetStageEffects(int32_t& count) const {
  count = Current() ? Current()->effectCount : 0;
  return Current() ? Current()->effects : nullptr;
}

const AmbientSound* C_PlayerProgress::GetStageAmbientSounds(int32_t& count) const {
  count = Current() ? Current()->ambientCount : 0;
  return Current() ? Current()->ambients : nullptr;
}

const SceneElement* C_PlayerProgress::GetMenuElements(int32_t& count, int32_t number) const {
  switch (number) {
    case 1:
      count = static_cast<int32_t>(std::size(gProfileListElements));
      return gProfileListElements;
    case 2:
      count = static_cast<int32_t>(std::size(gRewardElements));
      return gRewardElements;
    default:
      count = 0;
      return nullptr;
  }
}

const SceneElement* C_PlayerProgress::GetNavPuzzleElements(int32_t& count, int32_t number) const {
  // The number passed in is the position in this list, so a new board belongs at the end;
  // inserting one would shift the numbers behind it.
  static constexpr std::span<const SceneElement> kBoards[] = {
      gNGElements_palacehall1, gNGElements_palacehall2, gNGElements_palacehall3, gNGElements_templegate1,
      gNGElements_templegate2, gNGElements_templegate3, gNGElements_templegate4, gNGElements_port};
  count = 0;
  if (!HasCurrentStage() || number < 0 || number >= static_cast<int32_t>(std::size(kBoards))) return nullptr;
  const std::span<const SceneElement> board = kBoards[number];
  count = static_cast<int32_t>(board.size());
  return board.data();
}

const SceneElement* C_PlayerProgress::GetScenePuzzleElements(int32_t& count, int32_t number) const {
  // The empty entry holds number 3 in place, so that the inlay tables keep numbers 4 to 6. Numbers
  // above 6 are valid scene puzzles in a save but have no table here and fail the range test
  // below.
  static constexpr std::span<const SceneElement> kTables[] = {
      gMCGElements_spin_maiacave,     gMCGElements_spin_galleon,       gMCGElements_spin_secretroom,
      {},                             gMCGElements_inlay_hephaistos_a, gMCGElements_inlay_palacegarden,
      gMCGElements_inlay_palacehall};
  count = 0;
  if (!HasCurrentStage() || number < 0 || number >= static_cast<int32_t>(std::size(kTables))) return nullptr;
  const std::span<const SceneElement> table = kTables[number];
  // Number 3 ends here, with the same null and 0 as a number out of range.
  if (table.empty()) return nullptr;
  count = static_cast<int32_t>(table.size());
  return table.data();
}

// The pointer leads into mStages at the stage current now; once AdvanceStage or SelectLocation has
// moved the index, it still points at the old stage's record.
StageProgress* C_PlayerProgress::GetCurrentStageProgress() {
  return HasCurrentStage() ? &mStages[mCurrentStage] : nullptr;
}

// The id is used directly as a subscript, so it must lie in 0 to kElementStates - 1; otherwise, or
// without a stage, the answer is -1.
int32_t C_PlayerProgress::GetElementState(int32_t id) const {
  if (!HasCurrentStage() || id < 0 || id >= kElementStates) return -1;
  return mStages[mCurrentStage].elementStates[id];
}

void C_PlayerProgress::SetElementState(int32_t id, int32_t state) {
  if (!HasCurrentStage() || id < 0 || id >= kElementStates) return;
  mStages[mCurrentStage].elementStates[id] = state;
}

// Raises the stage's found count whether or not the id is on the wanted list. An id on the list
// also raises that line's own count; one that is not gets its state changed only if the element
// table has a row for it.
void C_PlayerProgress::RegisterFoundElement(int32_t id) {
  if (!HasCurrentStage()) return;
  StageProgress& progress = mStages[mCurrentStage];
  const StageRecord& stage = *Current();
  ++progress.found;
  for (WantedItem& item : progress.wanted) {
    // An empty slot has the default elementId -1, so without the elementIndex test an id of -1
    // would match it and be counted there.
    if (item.elementId != id || item.elementIndex == -1) continue;
    ++item.found;
    // A stage may have no element table; then only the counts change.
    if (stage.elements) SetElementState(id, kElemStateRemoved);
    return;
  }
  if (!stage.elements) return;
  for (int r = 0; r < stage.elementCount; ++r) {
    if (stage.elements[r].id != id) continue;
    SetElementState(id, kElemStateRemoved);
    if (!*stage.elements[r].name) break;
  }
}

void C_PlayerProgress::GetFoundCounts(int32_t& toFind, int32_t& found) const {
  toFind = HasCurrentStage() ? mStages[mCurrentStage].toFind : 0;
  found = HasCurrentStage() ? mStages[mCurrentStage].found : 0;
}

// Sets the flag that IsStepComplete reads, so it has to run before AdvanceStage for the stage to
// count towards its step.
void C_PlayerProgress::MarkStageDone() {
  if (HasCurrentStage()) mStages[mCurrentStage].done = 1;
}

// The flag starts at 1 in a new record and is stored with the stage, so a dialog already shown
// stays shown after loading.
bool C_PlayerProgress::IsStartDialogPending() const {
  return HasCurrentStage() && mStages[mCurrentStage].startDialogPending;
}

void C_PlayerProgress::SetStartDialogPending(bool pending) {
  if (HasCurrentStage()) mStages[mCurrentStage].startDialogPending = pending ? 1 : 0;
}

// Index 2 is a fixed row of the stage table; moving rows in front of it means changing this number
// too.
bool C_PlayerProgress::IsFirstSceneFirstVisit() const { return mCurrentStage == 2 && IsStartDialogPending(); }

TString C_PlayerProgress::GetStartDialog(int32_t& head) const {
  head = Current() ? Current()->startDialogHead : -1;
  return Current() ? TString(Current()->startDialog) : TString();
}

int32_t C_PlayerProgress::GetStagePortrait() const { return Current() ? Current()->dialogHead : -1; }

TString C_PlayerProgress::GetStagePortraitPicture() const {
  // The leading :: picks the free function that maps a portrait number to a picture. Without it
  // the name would resolve to this member, which takes no argument.
  const char* picture = ::GetStagePortraitPicture(GetStagePortrait());
  return picture ? TString(picture) : TString();
}

// Both texts are emptied first, so a code without a dialog returns false with nothing left over
// from an earlier call.
bool C_PlayerProgress::GetHotspotDialog(int32_t code, TString& textId, TString& head) const {
  textId = head = TString();
  for (const HotspotDialogName& dialog : GetHotspotDialogNames())
    if (dialog.code == code) {
      textId = dialog.textId;
      head = dialog.head;
      return true;
    }
  return false;
}

// Gives 0 to 5999 from kLateStep on and 0 to 8999 before it. GetWinDialog cuts this into steps of
// 1000, which makes six or nine dialogs.
uint32_t C_PlayerProgress::RollWinDialog() { return NextRandom() % (GetCurrentStep() >= kLateStep ? 6000 : 9000); }

// Returns false only without a stage or when its winDialog is -1. It is not a plain query: a pearl
// dialog also adds a pearl, so call it once for each win.
bool C_PlayerProgress::GetWinDialog(TString& textId, TString& head) {
  textId = head = TString();
  if (!HasCurrentStage() || Current()->winDialog == -1) return false;
  switch (Current()->winDialog) {
    case 0: {
      const uint32_t roll = RollWinDialog();
      // n is the first number whose thousandfold is not below the roll: 0 to 1000 gives 1, 1001
      // gives 2, 5999 gives 6 and 8999 gives 9. The kRandomWinDialogs limit keeps n to labels that
      // exist.
      int n = 1;
      while (n < kRandomWinDialogs && roll > static_cast<uint32_t>(n) * 1000) ++n;
      textId = TString(RandomWinDialogLabel(n));
      break;
    }
    case 1:
      textId = kWinDialogEncyclopedia;
      break;
    case 2:
      textId = kWinDialogPearl;
      // The cap keeps the counter within the range LoadFrom accepts; a larger value would make the
      // whole save count as damaged.
      if (mBigPearls < kMaxProgressCounter) ++mBigPearls;
      break;
    default:
      break;
  }
  head = GetStagePortraitPicture();
  // A stage whose portrait has no picture still shows a speaker.
  if (head.IsEmpty()) head = kWinDialogDefaultHead;
  return true;
}

// Two counters rise by the same increment but stop at different limits: found gems at
// kMaxProgressCounter, shown gems at kTotalGems. With an increment of 3 and one shown gem missing,
// the shown count rises by just 1. LoadFrom checks the same two limits.
void C_PlayerProgress::AddGem(int32_t id) {
  const int32_t increment = GetGemIncrement();
  mFoundGems = std::min(kMaxProgressCounter, mFoundGems + increment);
  if (mShownGems < kTotalGems) mShownGems = std::min(kTotalGems, mShownGems + increment);
  SetElementState(id, kElemStateRemoved);
}

void C_PlayerProgress::GetGemCounts(int32_t& total, int32_t& found) const {
  total = mTotalGems;
  found = mFoundGems;
}

// Gives at most one reward per call: mRewardCount is the index of the next threshold and moves on
// once that one is reached. At kTotalGems it returns the final reward on every call without moving
// the counter, so a loop until false would not end.
bool C_PlayerProgress::TakeNextReward(TString& textId, TString& head) {
  if (mShownGems >= kTotalGems) {
    textId = kAllGemsRewardLabel;
    head = kAllGemsRewardHead;
    return true;
  }
  if (mRewardCount < 0 || mRewardCount >= static_cast<int32_t>(std::size(gRewardThresholds))) return false;
  const RewardThreshold& threshold = gRewardThresholds[mRewardCount];
  if (mShownGems < threshold.gemsRequired) return false;
  textId = threshold.textId;
  head = threshold.head;
  ++mRewardCount;
  return true;
}

void C_PlayerProgress::StopMusic() {
  if (C_ShellHost* host = GetShellHost()) host->StopMusic();
}

void C_PlayerProgress::PlayMusic(const TString& name) {
  StopMusic();
  if (C_ShellHost* host = GetShellHost()) host->PlayMusic(name, 0.0f);
}

void C_PlayerProgress::PlayStageMusic() {
  // Stopped before the stage test, so music also falls silent when there is no current stage.
  StopMusic();
  if (!Current()) return;
  if (C_ShellHost* host = GetShellHost()) host->PlayMusic(Current()->music, 3.0f);
}

// unlockEntry is matched against the index field of the table, not used as a row number; the flag
// set is the one at the row found. Unlocking an entry twice changes nothing.
void C_PlayerProgress::UnlockEncyclopediaEntry() {
  if (!Current() || Current()->unlockEntry == -1) return;
  for (int i = 0; i < kEncyclopediaFlags; ++i)
    if (gEncyclopediaEntries[i].index == Current()->unlockEntry) {
      mEncyclopedia[i] = 1;
      return;
    }
}
