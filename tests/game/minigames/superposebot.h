#pragma once
// A bot that restores the superpose chest as a player does: it closes the
// dialogs above the game, takes each tool from where it lies, rubs every
// dirt overlay away with the brush, and lays the pieces with the forceps
// (a pearl on the first free place of its colour). One action per step: a
// tool taken, one overlay rubbed clean, a piece picked, a piece carried to
// where it shows that it fits, or laid there.
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MG_SuperposeLogic;

// False when the game is not in play or nothing is left to do.
bool SuperposeBotStep(C_MG_SuperposeLogic& game, const PuzzlePointer& pointer);
