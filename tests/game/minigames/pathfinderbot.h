#pragma once
// The pathfinder bot: takes the waiting pearls column by column, from the
// left. For the first pearl still waiting it plans the way down the board
// that needs the fewest turns, from the tiles as they lie, and turns the
// first tile of that way that is not yet right, one click per call. The game
// rolls the pearl on its own once the way is complete; the caller runs
// frames until the pearls rest. The help and the result dialog above the
// board are closed by their buttons.
#include <vector>

#include "game/minigames/pathfinderlogic.h"
#include "game/hiddenobject/puzzles/puzzlebot.h"  // tests/: the pointer the bots act through

// One tile of a planned way: the cell and the type it must show.
struct PathfinderTurn {
  int32_t row = 0, column = 0, type = 0;
};

// The way from the top of the column out through the bottom edge that needs
// the fewest clicks on the board as it lies, every tile of it with the type
// it must show; false when no way exists. Ties go to the way found first,
// trying the cheaper type of each tile first, so the plan is the same on
// every run.
bool PlanPathfinderWay(const C_PathfinderBoard& board, int32_t column, std::vector<PathfinderTurn>& way);
// The clicks a tile needs to turn from one type to the other (of its family).
int32_t PathfinderClicks(int32_t from, int32_t to);

// One click, or a dialog closed; false when the game is not in play (a
// pearl rolls, the board fades) or every pearl is home.
bool PathfinderBotStep(C_MG_PathfinderLogic& game, const PuzzlePointer& pointer);
