#include "game/hiddenobject/puzzles/puzzlebot.h"

#include "game/hiddenobject/puzzles/inlaypuzzle.h"
#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "inlaybot.h"
#include "navbot.h"
#include "spinbot.h"

// The families' bots join here as their screens replace the stand-ins.
bool PuzzleBotStep(C_PuzzleFrame& screen, const PuzzlePointer& pointer) {
  if (auto* nav = dynamic_cast<C_NavPuzzleScreen*>(&screen)) return NavBotStep(*nav, pointer);
  if (auto* spin = dynamic_cast<C_SpinPuzzle*>(&screen)) return SpinBotStep(*spin, pointer);
  if (auto* inlay = dynamic_cast<C_MCG_InlayLogic*>(&screen)) return InlayBotStep(*inlay, pointer);
  return false;
}
