#include "game/hiddenobject/puzzles/puzzlebot.h"

#include "game/hiddenobject/puzzles/puzzleframe.h"

// The families' bots join here as their screens replace the stand-ins.
bool PuzzleBotStep(C_PuzzleFrame& screen, const PuzzlePointer& pointer) {
  (void)screen;
  (void)pointer;
  return false;
}
