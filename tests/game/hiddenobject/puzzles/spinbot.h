#pragma once
// The spinning pictures' bot: rings in gearing order. A ring that drives
// others is turned before them, so turning a ring upright never disturbs a
// ring already done; each action is one drag of the next ring that is not
// upright, pressed on its band, moved along an arc around the centre and let
// go near upright, where the snap makes it exactly upright.
#include <vector>

#include "puzzlebot.h"

class C_SpinPuzzle;

// The order in which the board's rings are turned: every ring before the
// rings it drives.
std::vector<int> SpinGearingOrder(const C_SpinPuzzle& screen);
bool SpinBotStep(C_SpinPuzzle& screen, const PuzzlePointer& pointer);
