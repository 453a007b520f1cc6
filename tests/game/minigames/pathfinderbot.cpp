/*
 * Searches the board depth first for the cheapest way and then carries it out one click at a time.
 * Walk follows the pearl from cell to cell, trying the usable types of each tile and keeping the
 * best complete way in the Planner. PathfinderBotStep closes a dialog first, then plans afresh
 * from the board as it lies, so nothing is remembered between calls and each click is judged by
 * the next plan.
 */
#include "pathfinderbot.h"

#include <algorithm>
#include <array>
#include <utility>

#include "dialogbot.h"

namespace {

struct Planner {
  explicit Planner(const C_PathfinderBoard& b) : board(b) {}

  const C_PathfinderBoard& board;
  std::array<bool, kPathfinderCells> used{};
  std::vector<PathfinderTurn> current, best;
  int32_t bestCost = -1;
  // Shared by the whole search, not per branch: once it is used up, every further Walk returns at
  // once and the best way found so far stands.
  int32_t budget = 200000;  // cells tried; the first ways found come well within it

  void Walk(int32_t row, int32_t column, int32_t direction, int32_t cost) {
    // Equal cost is cut as well, so a later way of the same price never replaces the first one
    // found.
    if (bestCost >= 0 && cost >= bestCost) return;
    if (--budget < 0) return;
    // Tested before IsCell, because the row just below the board is no cell and would otherwise
    // end the way as a failure.
    if (direction == kPathDown && row == kPathfinderRows) {
      bestCost = cost;
      best = current;
      return;
    }
    if (!C_PathfinderBoard::IsCell(row, column) || !board.IsShown(row, column)) return;
    const size_t cell = static_cast<size_t>(row * kPathfinderColumns + column);
    if (used[cell]) return;
    const int32_t type = board.GetType(row, column);
    // The types of the tile's family that take the pearl in, cheapest first,
    // then in type order.
    std::array<std::pair<int32_t, int32_t>, 4> options;
    size_t count = 0;
    for (int32_t quarter = 0; quarter < 4; ++quarter) {
      // Bit 4 names the family and the low two bits the quarter turn: type 6 gives the candidates
      // 4, 5, 6 and 7.
      const int32_t candidate = (type & 4) | quarter;
      if (RouteThroughTile(candidate, direction) < 0) continue;
      options[count++] = {PathfinderClicks(type, candidate), candidate};
    }
    std::stable_sort(options.begin(), options.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    used[cell] = true;
    for (size_t i = 0; i < count; ++i) {
      const auto [clicks, candidate] = options[i];
      const int32_t next = ExitToDirection(RouteThroughTile(candidate, direction));
      int32_t r = row, c = column;
      if (next == kPathDown) ++r;
      if (next == kPathUp) --r;
      if (next == kPathLeft) --c;
      if (next == kPathRight) ++c;
      current.push_back({row, column, candidate});
      Walk(r, c, next, cost + clicks);
      current.pop_back();
    }
    // Freed again on the way back, since the cell is barred only within the current way and other
    // branches may pass through it.
    used[cell] = false;
  }
};

// The middle of a cell on the screen.
TPoint CellPoint(int32_t row, int32_t column) {
  const TVec2 centre = C_PathfinderBoard::CellCentre(row, column);
  return TPoint(static_cast<int32_t>(centre.x), static_cast<int32_t>(centre.y));
}

void ClickCell(int32_t row, int32_t column, const PuzzlePointer& pointer) {
  const TPoint at = CellPoint(row, column);
  pointer.move(at);
  pointer.Click(at);
}

}  // namespace

// Clicks go one way round: from 3 to 0 is (0 - 3 + 4) % 4 = 1 click, but from 0 to 3 takes 3.
int32_t PathfinderClicks(int32_t from, int32_t to) { return ((to & 3) - (from & 3) + 4) % 4; }

bool PlanPathfinderWay(const C_PathfinderBoard& board, int32_t column, std::vector<PathfinderTurn>& way) {
  Planner planner(board);
  planner.Walk(0, column, kPathDown, 0);
  way = planner.best;
  return planner.bestCost >= 0;
}

bool PathfinderBotStep(C_MG_PathfinderLogic& game, const PuzzlePointer& pointer) {
  if (game.IsLeaving()) return false;
  if (const DialogStep dialog = CloseMiniGameDialog(game, pointer); dialog != DialogStep::kNone)
    return dialog == DialogStep::kClicked;
  if (game.GetState() != C_MiniGame::kMGStatePlay) return false;
  // The first pearl from the left still waiting over the board.
  int32_t column = -1;
  for (int32_t c = 0; c < kPathfinderColumns && column < 0; ++c)
    if (const C_PictureStaticEntity* pearl = game.PearlOfColumn(c); pearl && !pearl->IsDisabled()) column = c;
  if (column < 0) return false;
  const C_PathfinderBoard& board = game.GetBoard();
  std::vector<PathfinderTurn> way;
  if (!PlanPathfinderWay(board, column, way)) return false;
  for (const PathfinderTurn& turn : way)
    if (board.GetType(turn.row, turn.column) != turn.type) {
      ClickCell(turn.row, turn.column, pointer);
      return true;
    }
  // The way is whole but its pearl waits (another pearl rolled first): any
  // click traces the ways again, and an empty cell changes nothing.
  for (int32_t r = 0; r < kPathfinderRows; ++r)
    for (int32_t c = 0; c < kPathfinderColumns; ++c)
      if (!board.IsShown(r, c)) {
        ClickCell(r, c, pointer);
        return true;
      }
  return false;
}
