#include "game/hiddenobject/puzzles/puzzlebot.h"

#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "navbot.h"
#include "spinbot.h"

// The families' bots join here as their screens replace the stand-ins.
bool PuzzleBotStep(C_PuzzleFrame& screen, const PuzzlePointer& pointer) {
  if (auto* nav = dynamic_cast<C_NavPuzzleScreen*>(&screen)) return NavBotStep(*nav, pointer);
  if (auto* spin = dynamic_cast<C_SpinPuzzle*>(&screen)) return SpinBotStep(*spin, pointer);
  return false;
}
