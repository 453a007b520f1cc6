#pragma once
// The inlay bot: carries a loose piece (one still at its start) to a place
// where its whole shape lies on uncovered recess, read off the click plane
// the way the screen reads it, at a grid place the pointer's snap reaches.
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MCG_InlayLogic;

// One carry (press on the piece, move, release on its place); false when
// the screen is not in play, the board is full, or no loose piece fits.
bool InlayBotStep(C_MCG_InlayLogic& screen, const PuzzlePointer& pointer);
