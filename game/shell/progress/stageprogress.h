#pragma once
// The per-stage progress record of a player and its stored form: 980 bytes,
// little-endian, as saved in the profile's "mapdata" value (94 records in
// stage order).
#include <cstdint>

constexpr int kWantedSlots = 30;
constexpr int kElementStates = 120;
constexpr int kStageProgressBytes = 980;

// One line of a visit's wanted list.
struct WantedItem {
  int32_t elementIndex = -1;  // row in the stage's element table; -1 empty slot
  int32_t elementId = -1;
  int32_t count = 0;  // findable rows of the table with the same name
  int32_t found = 0;
  bool operator==(const WantedItem&) const = default;
};

struct StageProgress {
  int32_t stageIndex = -1;  // the stage's own index on a drawn hidden-object visit, else -1
  WantedItem wanted[kWantedSlots];
  int32_t toFind = 0;
  int32_t found = 0;
  uint8_t done = 0;
  int32_t elementStates[kElementStates] = {};  // ElementState, by element id
  uint8_t startDialogPending = 1;

  bool IsActive() const { return stageIndex != -1; }
  bool operator==(const StageProgress&) const = default;
};

// Writes kStageProgressBytes bytes; the reserved bytes are 0.
void StoreStageProgress(const StageProgress& record, uint8_t* out);
// Reads kStageProgressBytes bytes; the reserved bytes are ignored.
void LoadStageProgress(const uint8_t* in, StageProgress& record);
