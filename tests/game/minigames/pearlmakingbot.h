#pragma once
// A bot that makes the jewellery as a player does: it takes the first loose
// part by a point of its shape and drags it onto the middle of its place,
// one drag per step.
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MG_PearlMakingLogic;

// One drag: move, press on the part's mask, move to its place in a few
// steps, release there. False when the game is not in play or no loose part
// can be taken.
bool PearlmakingBotStep(C_MG_PearlMakingLogic& game, const PuzzlePointer& pointer);
