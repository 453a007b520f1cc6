#pragma once
// The mini-game bots, one step at a time: whichever game this is, one
// pointer action towards its win, read from what a player sees; false when
// there is nothing to do (not in play, or the board is done). The picture
// puzzle also releases the right button: through rightUp when given, else
// straight to the game window.
#include <functional>

#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MiniGame;
bool MiniGameBotStep(C_MiniGame& game, const PuzzlePointer& pointer,
                     const std::function<void(const TPoint&)>& rightUp = {});
