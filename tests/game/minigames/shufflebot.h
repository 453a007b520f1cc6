#pragma once
// A bot that puts the mosaic together as a player does: it reads each
// tile's place in the picture (the tile's home cell) and where the tiles
// lie, and swaps the first tile out of place into its home, two clicks per
// step. Every swap locks at least that tile, so 23 steps at most win.
#include "core/base/mathtypes.h"
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MG_ShuffleLogic;

// The middle of the cell's hit area.
TPoint ShuffleCellPoint(int32_t cell);

// One action: a pending choice is dropped by clicking it again, else the
// first tile not yet home is swapped into its home cell. False when the
// game is not in play or every tile is locked.
bool ShuffleBotStep(C_MG_ShuffleLogic& game, const PuzzlePointer& pointer);
