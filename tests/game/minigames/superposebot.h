#pragma once
// A bot that restores the superpose chest as a player does: it closes the
// dialogs above the game, takes each tool from where it lies, brushes the
// grime away with strokes of a hand's pace over where it still shows, and
// lays the pieces with the forceps (a pearl on the first free place of its
// colour). One action per step: a tool taken, one pass of the brush, a piece
// picked, a piece carried to where it shows that it fits, or laid there.
#include <cstdint>

#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MG_SuperposeLogic;

// False when the game is not in play or nothing is left to do.
bool SuperposeBotStep(C_MG_SuperposeLogic& game, const PuzzlePointer& pointer);

// A hand's strokes with the brush: to and fro in rows a brush's width apart,
// each move this far on from the last (a quick stroke, a move a frame).
inline constexpr int32_t kSuperposeStrokeStep = 20, kSuperposeStrokeSpacing = 30;
// One pass of such strokes over the box the grime still shows in, from its
// top down; the brush in hand.
void SuperposeBrushPass(const C_MG_SuperposeLogic& game, const PuzzlePointer& pointer);
