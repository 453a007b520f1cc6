#pragma once
// The navigation boards' bot: clicks a tile that is not upright, where its
// mask lies in the click plane, until the board is solved.
#include "puzzlebot.h"

class C_NavPuzzleScreen;

// One click on the first tile still turned; false when the screen is not in
// play, the board is solved, or no turned tile can be hit.
bool NavBotStep(C_NavPuzzleScreen& screen, const PuzzlePointer& pointer);
