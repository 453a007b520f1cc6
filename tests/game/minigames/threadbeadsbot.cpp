/*
 * Picks one chain on the board and plays it through the pointer. The step function starts a
 * depth-first search from every filled cell below the spawn row; the search grows and shrinks one
 * shared path, marks its cells as used, and copies the path aside when it outscores the best so
 * far. The winner is then pressed, dragged and released at bead positions, so the game sees
 * ordinary pointer input.
 */
#include "threadbeadsbot.h"

#include <vector>

#include "game/minigames/threadbeadslogic.h"

namespace {

using Board = C_ThreadbeadsBoard;
constexpr int32_t kLongest = 6;  // the search stops growing a chain here

struct Search {
  explicit Search(const C_MG_ThreadbeadsLogic& g) : game(g) {}

  const C_MG_ThreadbeadsLogic& game;
  std::vector<TPoint> path;
  std::vector<TPoint> best;
  int32_t bestScore = -1;
  bool used[Board::kColumns][Board::kRows] = {};

  int32_t KindAt(const TPoint& cell) const { return game.GetBoard().GetCellKind(cell); }

  // The chain's kind: its first bead that is not a joker, the joker when none is.
  int32_t ChainKind() const {
    for (const TPoint& cell : path)
      if (KindAt(cell) != kThreadbeadsJoker) return KindAt(cell);
    return kThreadbeadsJoker;
  }
  bool Wanted(int32_t kind) const {
    const ThreadbeadsKindCount& count = game.GetKindCount(kind);
    return count.shown < count.target;
  }
  int32_t Score() const {
    const int32_t kind = ChainKind();
    bool joker = false;
    for (const TPoint& cell : path) joker = joker || KindAt(cell) == kThreadbeadsJoker;
    if (kind == kThreadbeadsJoker) return 1000;  // every string gains a bead
    int32_t score = static_cast<int32_t>(path.size());
    if (joker) {
      // The sweep takes every bead of the kind on the board.
      for (int32_t c = 0; c < Board::kColumns; ++c)
        for (int32_t r = 1; r < Board::kRows; ++r) score += KindAt(TPoint(c, r)) == kind;
    }
    // The 100 puts a wanted kind above an unwanted one whatever their lengths: 6 beads plus a
    // sweep of at most 64 cells gives 70.
    return Wanted(kind) ? 100 + score : score;
  }
  void Grow() {
    if (path.size() >= 3) {
      const int32_t score = Score();
      // Strictly greater, so of equal chains the first one found stays.
      if (score > bestScore) {
        bestScore = score;
        best = path;
      }
    }
    if (static_cast<int32_t>(path.size()) >= kLongest) return;
    const int32_t kind = ChainKind();
    const TPoint end = path.back();
    for (const TPoint step : {TPoint(1, 0), TPoint(-1, 0), TPoint(0, 1), TPoint(0, -1)}) {
      const TPoint next(end.x + step.x, end.y + step.y);
      // Row 0 is above the board: a chain that reaches it ends there.
      if (!Board::IsValidCell(next) || next.y == 0 || used[next.x][next.y]) continue;
      const int32_t k = KindAt(next);
      if (k == -1) continue;
      // While the path holds nothing but jokers, a bead of whatever kind may follow and settles
      // the kind.
      if (kind != kThreadbeadsJoker && k != kind && k != kThreadbeadsJoker) continue;
      // Mark and path are undone in reverse after the recursion, so the next direction starts from
      // the same state.
      used[next.x][next.y] = true;
      path.push_back(next);
      Grow();
      path.pop_back();
      used[next.x][next.y] = false;
    }
  }
};

TPoint Middle(const TPoint& cell) {
  const TVec2 at = Board::BeadPosition(cell.x, cell.y);
  return TPoint(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
}

}  // namespace

bool ThreadbeadsBotStep(C_MG_ThreadbeadsLogic& game, const PuzzlePointer& pointer) {
  if (game.GetState() != C_MiniGame::kMGStatePlay) return false;
  Search search(game);
  for (int32_t c = 0; c < Board::kColumns; ++c)
    for (int32_t r = 1; r < Board::kRows; ++r) {
      const TPoint start(c, r);
      if (search.KindAt(start) == -1) continue;
      search.used[c][r] = true;
      search.path = {start};
      search.Grow();
      search.used[c][r] = false;
    }
  if (search.best.empty()) return false;
  pointer.move(Middle(search.best.front()));
  pointer.down(Middle(search.best.front()));
  // One move per bead in chain order, since a chain grows only between neighbours.
  for (size_t i = 1; i < search.best.size(); ++i) pointer.move(Middle(search.best[i]));
  pointer.up(Middle(search.best.back()));
  return true;
}
