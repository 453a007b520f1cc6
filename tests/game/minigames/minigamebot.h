#pragma once
// The mini-game bots, one step at a time: whichever game this is, one
// pointer action towards its win, read from what a player sees; false when
// there is nothing to do (not in play, or the board is done).
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MiniGame;
bool MiniGameBotStep(C_MiniGame& game, const PuzzlePointer& pointer);
