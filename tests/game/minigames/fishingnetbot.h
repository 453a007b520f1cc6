#pragma once
// A bot that untangles the fishing net as a player does: it takes each knot
// by a point of its shape and drags it to its place in a layout known to be
// untangled, one drag per step.
#include "core/base/mathtypes.h"
#include "game/minigames/fishingnetboard.h"
#include "game/hiddenobject/puzzles/puzzlebot.h"

class C_MG_FishingnetLogic;

// Top-left corners of knots 0 to 6 where no rope crosses and no knots touch.
inline constexpr TPoint kFishingnetUntangled[kFishingnetKnotCount] = {
    {350, 240}, {290, 120}, {290, 340}, {630, 160}, {450, 340}, {150, 360}, {690, 340}};

// One drag of a knot not yet in its place: move, press on the knot's mask,
// move to the place in a few steps, release. False when the game is not in
// play or every knot lies in its place.
bool FishingnetBotStep(C_MG_FishingnetLogic& game, const PuzzlePointer& pointer);
