#pragma once
// The scene puzzles a hidden-object scene opens over itself: number -> the
// screen script run in the scene window and the location whose scene opens
// it. The number is what the progress stores while the puzzle is open.
#include <cstdint>

struct ScenePuzzleLaunch {
  int32_t number;
  const char* script;    // "scripts/mcg_....lua"
  const char* location;  // the StageRecord::name of the scenes that open it
};

inline constexpr int32_t kFirstScenePuzzle = 0;
inline constexpr int32_t kLastScenePuzzle = 8;

// The row of the number, or null outside 0-8.
const ScenePuzzleLaunch* FindScenePuzzle(int32_t number);
