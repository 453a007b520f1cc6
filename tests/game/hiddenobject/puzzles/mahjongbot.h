#pragma once
// The mahjong bot: clicks free pairs as a player does, one click per call, at
// the middle of each tile (a free tile's middle is never under a tile of the
// layer above). It prefers a pair whose taking leaves a free pair open, so it
// rarely runs into a redeal. A notice or the help above the board is closed
// by its button first.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/base/mathtypes.h"
#include "puzzlebot.h"

class C_MahjongBoard;
class C_MCG_MahjongLogic;

bool MahjongBotStep(C_MCG_MahjongLogic& screen, const PuzzlePointer& pointer);

// The middle of a tile on the screen.
TPoint MahjongTileMiddle(const C_MahjongBoard& board, int32_t tile);
// The free pairs of the board, as tile indexes.
std::vector<std::pair<int32_t, int32_t>> MahjongFreePairs(const C_MahjongBoard& board);
