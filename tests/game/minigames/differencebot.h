#pragma once
// The spot-the-difference bot: clicks an unfound difference where the item
// shows, one click per step, through the caller's pointer; false once all are
// found or while the board is not in play.
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MG_DifferenceLogic;

bool DifferenceBotStep(C_MG_DifferenceLogic& game, const PuzzlePointer& pointer);
