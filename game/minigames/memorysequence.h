#pragma once
// The memory game's five tunes: how long each is, which door it opens, and
// one tune as the game keeps it (the orbs in order, where the replay or the
// player's answer has come to, whether it was repeated).
#include <cstdint>

struct MemorySequenceRow {
  int32_t length;
  int32_t door;
};

inline constexpr int32_t kMemorySequenceCount = 5;
inline constexpr int32_t kMemorySequenceSlots = 7;

// Doors open from the outside in as the tunes grow.
inline constexpr MemorySequenceRow gMemorySequenceTable[kMemorySequenceCount] = {
    {4, 1}, {4, 5}, {5, 2}, {6, 4}, {7, 3}};

struct MemorySequence {
  int32_t length = 0;
  int32_t slots[kMemorySequenceSlots] = {-1, -1, -1, -1, -1, -1, -1};
  int32_t index = -1;  // the next place to replay or to be clicked; -1: replay not started
  bool done = false;
  int32_t door = 0;

  // The orb at a place of the tune; -1 outside it.
  int32_t Slot(int32_t place) const { return place >= 0 && place < length ? slots[place] : -1; }
};
