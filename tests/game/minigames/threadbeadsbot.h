#pragma once
// A bot that threads the beads as a player does: it looks at the board for
// chains of three or more beads it may drag through and threads the one that
// helps most (a joker's sweep, beads still wanted on the necklace, length),
// pressing on its first bead, moving through the others and letting go.
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MG_ThreadbeadsLogic;

// One chain per call; false when the game is not in play or no chain of
// three is on the board.
bool ThreadbeadsBotStep(C_MG_ThreadbeadsLogic& game, const PuzzlePointer& pointer);
