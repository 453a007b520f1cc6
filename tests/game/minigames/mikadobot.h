#pragma once
// A bot that clears the mikado pile as a player does: it looks for the branch
// that lies on top of the pile and cuts it where the blades name it, one cut
// per step.
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MG_MikadoLogic;

// One cut of the top branch: move the scissors onto a point of its shape
// that no other branch covers, press, release. False when the game is not in
// play or no branch is left.
bool MikadoBotStep(C_MG_MikadoLogic& game, const PuzzlePointer& pointer);
