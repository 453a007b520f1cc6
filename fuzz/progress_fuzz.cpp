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
#include "game/shell/playerprogress.h"
#include "tests/game/shell/memorystore.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

using Store = MemoryStore;

const char* const kInts[] = {"bigpearl", "actualidx", "foundgem", "showgem", "rewardcounter", "hintprocess",
                             "actualmicrogametype"};
const char* const kBinaries[] = {"mapdata", "inventoryitems", "encyclopediaitems"};

// The game's stage table with element tables on a few visits, so that saves
// hold wanted lists.
struct Stages {
  StageRecord records[kStageCount];
  std::deque<std::vector<SceneElement>> tables;
  std::deque<std::string> names;
  void Give(int stage, int rows, int linked) {
    std::vector<SceneElement> table;
    for (int r = 0; r < rows; ++r) {
      SceneElement e;
      e.id = r;
      e.kind = r % 7 == 6 ? kElemHotspot : kElemItem;
      e.code = r < linked ? 100 + r : -1;
      e.interactive = 1;
      e.visibleAtStart = r % 3 != 0;
      e.name = names.emplace_back("thing" + std::to_string(r % (rows / 2 + 1))).c_str();
      table.push_back(e);
    }
    tables.push_back(std::move(table));
    records[stage].elements = tables.back().data();
    records[stage].elementCount = rows;
  }
  Stages() {
    for (int i = 0; i < kStageCount; ++i) records[i] = gStageTable[i];
    Give(2, 50, 3);
    Give(15, 45, 0);
    Give(24, 20, 2);
    Give(88, 60, 1);
  }
};

const Stages& GetStages() {
  static const Stages stages;
  return stages;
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

// A saved game with some play in it.
const Store& GetPlayedSave() {
  static const Store save = [] {
    Store store;
    TRandom random;
    C_PlayerProgress played(GetStages().records, &random);
    played.SetCurrentStageIndex(2);
    played.RegisterFoundElement(played.GetStageProgress(2).wanted[0].elementId);
    played.MarkStageDone();
    played.AddGem(10);
    played.GetInventory().AddItem(14);
    played.SaveTo(store);
    return store;
  }();
  return save;
}

uint32_t Take(const uint8_t*& data, const uint8_t* end, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes && data < end; ++i) v |= static_cast<uint32_t>(*data++) << (8 * i);
  return v;
}

// Edits the stored values by the input's operations.
void Edit(Store& store, const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  while (data < end) {
    const uint32_t op = Take(data, end, 1) % 6;
    const uint32_t key = Take(data, end, 1);
    std::vector<uint8_t>& binary = store.binaries[kBinaries[key % 3]];
    switch (op) {
      case 0:
        store.ints[kInts[key % 7]] = static_cast<int>(Take(data, end, 4));
        break;
      case 1:
        if (key & 0x80) {
          store.ints.erase(kInts[key % 7]);
        } else {
          store.binaries.erase(kBinaries[key % 3]);
        }
        break;
      case 2: {  // overwrite in place, growing at the end
        const size_t at = Take(data, end, 3) % (binary.size() + 1);
        const size_t n = Take(data, end, 1);
        for (size_t i = 0; i < n && data < end; ++i) {
          if (at + i >= binary.size()) binary.push_back(0);
          binary[at + i] = *data++;
        }
        break;
      }
      case 3:
        binary.resize(Take(data, end, 3) % (2 * binary.size() + 9));
        break;
      case 4: {  // one int32 of a value, aligned
        if (binary.size() >= 4) {
          const size_t at = (Take(data, end, 3) % (binary.size() / 4)) * 4;
          const uint32_t v = Take(data, end, 4);
          std::memcpy(binary.data() + at, &v, 4);
        }
        break;
      }
      case 5: {  // a small value of its own
        const size_t n = Take(data, end, 1);
        binary.assign(data, data + std::min<size_t>(n, static_cast<size_t>(end - data)));
        data += binary.size();
        break;
      }
    }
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
  if (!ok) {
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
