// A player's saved progress loaded from stored values made by the input: a
// valid save edited by the input's operations (values set, removed, cut,
// grown, overwritten or replaced). Every load ends in a game that keeps the
// progress's rules, or in the new-game record; either way the game plays on,
// saves and loads back the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "game/shell/progress/playerprogress.h"
#include "progressfuzzing.h"

namespace {

using namespace progressfuzz;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The rules a played or loaded progress keeps, checked from the outside.
void CheckRules(const C_PlayerProgress& progress) {
  const Stages& stages = GetStages();
  Check(progress.GetCurrentStageIndex() >= -1 && progress.GetCurrentStageIndex() < kStageCount);
  for (int i = 0; i < kStageCount; ++i) {
    const StageProgress& p = progress.GetStageProgress(i);
    const StageRecord& record = stages.records[i];
    Check(p.stageIndex == -1 || p.stageIndex == i);
    Check(p.done <= 1 && p.startDialogPending <= 1);
    for (int32_t state : p.elementStates) Check(state >= 0 && state <= 7);
    for (const WantedItem& w : p.wanted) {
      if (w.elementIndex == -1) continue;
      Check(record.elements && w.elementIndex < record.elementCount);
      Check(w.elementId == record.elements[w.elementIndex].id);
    }
  }
  Check(progress.GetShownGems() >= 0 && progress.GetShownGems() <= 100);
  Check(progress.GetRewardCount() >= 0 && progress.GetRewardCount() <= 5);
  Check(progress.GetScenePuzzleIndex() >= -1 && progress.GetScenePuzzleIndex() <= 8);
  const std::vector<int32_t>& carried = progress.GetInventory().GetCarried();
  for (size_t k = 0; k < carried.size(); ++k) {
    Check(carried[k] >= 0 && carried[k] < 122);
    Check(std::count(carried.begin(), carried.begin() + static_cast<std::ptrdiff_t>(k), carried[k]) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Stages& stages = GetStages();
  TRandom random;
  random.Seed(static_cast<uint32_t>(size));
  Store store = GetPlayedSave();
  Edit(store, data, size);

  C_PlayerProgress loaded(stages.records, &random);
  const bool ok = loaded.LoadFrom(store);
  CheckRules(loaded);
  Check(loaded.GetOutcome() == kOutcomeResume);
  if (ok) {
    // It resumes where the save was made, a pending scene puzzle included.
    Check(loaded.GetCurrentStageIndex() == store.GetInt("actualidx", 1));
    Check(loaded.GetScenePuzzleIndex() == store.GetInt("actualmicrogametype", -1));
  } else {
    // The new-game record, positioned for the first cut-scene.
    Check(loaded.GetCurrentStageIndex() == 1);
    Check(loaded.GetShownGems() == 0 && loaded.GetRewardCount() == 0 && loaded.GetBigPearlCount() == 0);
    Check(loaded.GetInventory().GetCarried().empty());
  }

  // It plays on: the next stage, a find, a gem, a reward, a dialog.
  Check(loaded.AdvanceStage() != -1);
  TString text, head;
  loaded.GetWinDialog(text, head);
  loaded.TakeNextReward(text, head);
  for (int32_t id : {-1, 0, 5, 119, 120}) {
    loaded.RegisterFoundElement(id);
    (void)loaded.GetElementState(id);
  }
  loaded.AddGem(3);
  loaded.MarkStageDone();
  loaded.SetOutcome(kOutcomeSceneWon);
  loaded.AdvanceStage();
  CheckRules(loaded);

  // And saves and loads back the same.
  Store again;
  loaded.SaveTo(again);
  C_PlayerProgress back(stages.records, &random);
  Check(back.LoadFrom(again));
  for (int i = 0; i < kStageCount; ++i) Check(back.GetStageProgress(i) == loaded.GetStageProgress(i));
  Check(back.GetInventory().GetCarried() == loaded.GetInventory().GetCarried());
  Check(back.GetShownGems() == loaded.GetShownGems());
  return 0;
}
