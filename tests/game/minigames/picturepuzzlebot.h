#pragma once
// A bot that puts the picture puzzle together as a player does: it takes the
// first loose piece it can grip in the click plane, turns it with the right
// button until it is no longer mirrored (the corner wedge at the top left),
// then drags it onto its place, one action per step.
#include <functional>

#include "core/base/mathtypes.h"
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MG_PicturePuzzleLogic;

// rightClick releases the right button at the point. False when the game is
// not in play or no loose piece can be gripped.
bool PicturePuzzleBotStep(C_MG_PicturePuzzleLogic& game, const PuzzlePointer& pointer,
                          const std::function<void(const TPoint&)>& rightClick);
