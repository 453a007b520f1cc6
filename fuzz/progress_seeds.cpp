// Writes progress inputs for the fuzzer to start from into the folder given
// (the input's form is in progress_fuzz.cpp): edits that turn the target's
// saved game into games saved in the middle of hidden-object visits with
// story rows: some hotspots used and the pictures they show, the items still
// to place carried, a find made, and a scene puzzle pending; and games saved
// at the start of each step of the story, every stage before it done.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/shell/bag/inventory.h"
#include "progressfuzzing.h"

namespace {

using namespace progressfuzz;

// The visit at the stage half played: its first hotspots used (their
// pictures of the same code shown), the items of the others carried.
Store MidVisit(int stage, int32_t puzzle) {
  Store store;
  TRandom random;
  C_PlayerProgress progress(GetStages().records, &random);
  progress.SetCurrentStageIndex(stage);
  const StageRecord& record = GetStages().records[stage];
  int hotspots = 0;
  for (int32_t r = 0; r < record.elementCount; ++r)
    hotspots += record.elements[r].kind == kElemHotspot;
  int seen = 0;
  for (int32_t r = 0; r < record.elementCount; ++r) {
    const SceneElement& row = record.elements[r];
    if (row.kind != kElemHotspot) continue;
    if (seen++ < hotspots / 2) {
      progress.SetElementState(row.id, kElemStateRemoved);
      for (int32_t p = 0; p < record.elementCount; ++p) {
        if (record.elements[p].code != row.code) continue;
        if (record.elements[p].kind == kElemPicture) progress.SetElementState(record.elements[p].id, kElemStateShown);
        // A flame its hotspot's item put out stays out.
        if (record.elements[p].kind == kElemFlame) progress.SetElementState(record.elements[p].id, kElemStateHidden);
      }
    } else if (IsInventoryItem(row.code)) {
      progress.GetInventory().AddItem(row.code);
    }
  }
  const StageProgress& visit = progress.GetStageProgress(stage);
  if (visit.wanted[0].elementId != -1) progress.RegisterFoundElement(visit.wanted[0].elementId);
  progress.SetScenePuzzleIndex(puzzle);
  progress.SaveTo(store);
  return store;
}

// The wizard's garden's first visit with its four eyes found and two of
// them seated: the holes of groups 1 and 2 used, their small eyes shown, the
// other two eyes carried.
Store GardenTwoEyes() {
  Store store;
  TRandom random;
  C_PlayerProgress progress(GetStages().records, &random);
  progress.SetCurrentStageIndex(70);
  for (int32_t eye = 79; eye <= 82; ++eye) {
    progress.RegisterFoundElement(79);  // the list's one entry for the four
    progress.SetElementState(eye, kElemStateRemoved);
  }
  for (int32_t hole : {83, 84}) {
    progress.SetElementState(hole, kElemStateRemoved);
    progress.SetElementState(hole + 4, kElemStateShown);
  }
  progress.GetInventory().AddItem(112);
  progress.GetInventory().AddItem(113);
  progress.SaveTo(store);
  return store;
}

// The garden's third visit with the pitcher filled at the water: the full
// pitcher, the shovel and the leaf carried, the soil still to dig.
Store GardenFullPitcher() {
  Store store;
  TRandom random;
  C_PlayerProgress progress(GetStages().records, &random);
  progress.SetCurrentStageIndex(83);
  for (int32_t row : {79, 80, 81, 83}) progress.RegisterFoundElement(row);
  progress.SetElementState(82, kElemStateRemoved);
  for (int32_t item : {115, 116, 117}) progress.GetInventory().AddItem(item);
  progress.SaveTo(store);
  return store;
}

// The game as the story leaves it when step `step` begins: every stage of
// the earlier steps done, the step's first stage current.
Store AtStep(int32_t step) {
  Store store;
  TRandom random;
  C_PlayerProgress progress(GetStages().records, &random);
  int first = -1;
  for (int i = 1; i < kStageCount; ++i) {
    if (GetStages().records[i].step >= step) {
      if (first == -1 && GetStages().records[i].step == step) first = i;
      continue;
    }
    progress.SetCurrentStageIndex(i);
    progress.MarkStageDone();
  }
  progress.SetCurrentStageIndex(first);
  progress.SaveTo(store);
  return store;
}

bool WriteSeed(const std::filesystem::path& folder, const std::string& name, const Store& wanted) {
  const std::string edits = EncodeEdits(GetPlayedSave(), wanted);
  Store edited = GetPlayedSave();
  Edit(edited, reinterpret_cast<const uint8_t*>(edits.data()), edits.size());
  if (edited.ints != wanted.ints || edited.binaries != wanted.binaries) {
    std::fprintf(stderr, "progress_seeds: the edits of %s do not make its save\n", name.c_str());
    return false;
  }
  std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
  file << edits;
  if (!file) {
    std::fprintf(stderr, "progress_seeds: cannot write %s\n", name.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: progress_seeds <folder>\n");
    return 2;
  }
  // The clearing's mosaic with the mahjong pending, the palace garden's
  // statues, the room's pitcher and flame, the sanctum's flags, the temple
  // gate's boards, the palace hall's boards, the forge's orbs, the galleon's
  // plugs half seated, its crate with the port's key carried, its spin
  // puzzle left pending, the atrium's torch chain half done and its mahjong
  // board left pending, the wizard's garden's eyes half seated and its
  // pitcher filled, and the secret room's candles three out and its spin
  // puzzle left pending over the open book.
  const struct {
    const char* name;
    int stage;
    int32_t puzzle;
    Store (*make)() = nullptr;
  } seeds[] = {{"clearing2-mosaic-puzzle7", 45, 7}, {"palacegarden2-statues", 28, -1}, {"room2-pitcher", 27, -1},
               {"sanctum1-flags", 44, -1},         {"templegate3-boards", 47, -1},  {"palacehall1-boards", 20, -1},
               {"hephaistosb1-orbs", 9, 6},        {"galleon1-plugs", 57, -1},      {"galleon2-key", 65, -1},
               {"galleon2-crate-puzzle1", 65, 1},  {"wizardatrium1-torch", 71, -1},
               {"wizardatrium3-wall-puzzle8", 82, 8},  {"wizardgarden1-two-eyes", 70, -1, GardenTwoEyes},
               {"wizardgarden3-full-pitcher", 83, -1, GardenFullPitcher},
               {"wizardsecretroom3-candles", 81, -1},  {"wizardsecretroom2-book-puzzle2", 76, 2}};
  for (const auto& seed : seeds) {
    if (!GetStages().records[seed.stage].elements) continue;  // a visit without its table yet
    if (!WriteSeed(argv[1], seed.name, seed.make ? seed.make() : MidVisit(seed.stage, seed.puzzle))) return 1;
  }
  for (int32_t step = 1; step <= GetStages().records[kStageCount - 1].step; ++step)
    if (!WriteSeed(argv[1], "story-step-" + std::to_string(step), AtStep(step))) return 1;
  return 0;
}
