#pragma once
// The memory bot: plays the memory game as a player with a perfect ear. It
// waits while each tune plays, then clicks the tune's jewels back in order
// through the pointer, one click per call. The help and the result dialog
// above the board are closed by their buttons.
#include "game/minigames/memorylogic.h"
#include "game/hiddenobject/puzzles/puzzlebot.h"  // tests/: the pointer the bots act through

// One action, or one look at the playing tune; false when the game is not
// being played (fading, celebrating, finished).
bool MemoryBotStep(C_MG_MemoryLogic& game, const PuzzlePointer& pointer);

// Where the bot clicks a jewel: the middle of its picture.
TPoint MemoryOrbMiddle(const C_MG_MemoryLogic& game, int32_t orb);
