#pragma once
// Bots that solve the scene's puzzle screens as a player does, by pointer
// input through the real dispatch: the caller turns each pointer action into
// window events (or SDL events in the game run) and steps the clock between
// actions. Each family's step reads only what a player sees (the pieces'
// places and turns, the board) through the screen's public interface, and
// does one action; it answers false when there is nothing left to do (the
// board is solved, or the screen is not in play).
#include <functional>

#include "core/base/mathtypes.h"

struct PuzzlePointer {
  std::function<void(const TPoint&)> down;
  std::function<void(const TPoint&)> move;
  std::function<void(const TPoint&)> up;
  // A click: down and up at one point.
  void Click(const TPoint& at) const {
    down(at);
    up(at);
  }
};

class C_PuzzleFrame;
// One action towards solving whichever of the ten screens this is; false
// when it has nothing to do.
bool PuzzleBotStep(C_PuzzleFrame& screen, const PuzzlePointer& pointer);
