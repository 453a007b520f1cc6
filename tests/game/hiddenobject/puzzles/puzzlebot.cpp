/*
 * Finds a screen's puzzle family by run-time casts and gives that family's bot one action, passing
 * its answer straight back.
 */
#include "game/hiddenobject/puzzles/puzzlebot.h"

#include "game/hiddenobject/puzzles/inlaypuzzle.h"
#include "game/hiddenobject/puzzles/mahjongpuzzle.h"
#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "inlaybot.h"
#include "mahjongbot.h"
#include "navbot.h"
#include "spinbot.h"

bool PuzzleBotStep(C_PuzzleFrame& screen, const PuzzlePointer& pointer) {
  // A cast also matches subclasses, so a SoundRecording of the mahjong screen still reaches
  // MahjongBotStep.
  if (auto* board = dynamic_cast<C_NavPuzzleScreen*>(&screen)) return NavBotStep(*board, pointer);
  if (auto* spin = dynamic_cast<C_SpinPuzzle*>(&screen)) return SpinBotStep(*spin, pointer);
  if (auto* inlay = dynamic_cast<C_MCG_InlayLogic*>(&screen)) return InlayBotStep(*inlay, pointer);
  if (auto* mahjong = dynamic_cast<C_MCG_MahjongLogic*>(&screen)) return MahjongBotStep(*mahjong, pointer);
  // A screen of no listed family gets no input and reads as finished to the caller.
  return false;
}
