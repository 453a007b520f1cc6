#include "spinbot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/content/records.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// The largest turn of one move along the arc.
constexpr double kStep = kTurn / 36;

// The point on the ring's band at a bearing clockwise from straight up.
TPoint OnRing(const C_SpinPuzzle& screen, int ring, double bearing) {
  const SpinBoard& board = screen.GetBoard();
  const double radius = (board.radii.radius[ring] + board.radii.radius[ring + 1]) / 2.0;
  return TPoint(board.centre.x + static_cast<int32_t>(std::lround(radius * std::sin(bearing))),
                board.centre.y - static_cast<int32_t>(std::lround(radius * std::cos(bearing))));
}

}  // namespace

std::vector<int> SpinGearingOrder(const C_SpinPuzzle& screen) {
  const int n = screen.GetRingCount();
  const SpinRingLinks* links = screen.GetBoard().links;
  auto drives = [&](int i, int j) {
    if (i >= 10) return false;
    return links[i].link1 == j || links[i].link2 == j || links[i].link3 == j;
  };
  // Repeatedly take the lowest ring that no ring still waiting drives.
  std::vector<int> order;
  std::vector<bool> taken(static_cast<size_t>(n));
  while (static_cast<int>(order.size()) < n) {
    int next = -1;
    for (int j = 0; j < n && next < 0; ++j) {
      if (taken[static_cast<size_t>(j)]) continue;
      bool driven = false;
      for (int i = 0; i < n; ++i) driven = driven || (!taken[static_cast<size_t>(i)] && i != j && drives(i, j));
      if (!driven) next = j;
    }
    if (next < 0) break;  // a loop of gears: no order keeps every ring
    taken[static_cast<size_t>(next)] = true;
    order.push_back(next);
  }
  return order;
}

bool SpinBotStep(C_SpinPuzzle& screen, const PuzzlePointer& pointer) {
  if (!screen.IsPlaying() || screen.IsSolved()) return false;
  for (int ring : SpinGearingOrder(screen)) {
    const C_MCGButtonEntity& entity = screen.GetRing(ring);
    if (entity.IsDisabled() || entity.GetRotation() == 0.0f) continue;
    // The shorter way back to upright.
    double rest = std::fmod(static_cast<double>(entity.GetRotation()), kTurn);
    if (rest < 0) rest += kTurn;
    const double turn = rest > kTurn / 2 ? kTurn - rest : -rest;
    const double start = kTurn / 4;  // pressed on the right, clear of the jump at the top
    pointer.down(OnRing(screen, ring, start));
    pointer.move(OnRing(screen, ring, start));  // the first move only takes the angle
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / kStep)));
    for (int k = 1; k <= steps; ++k) pointer.move(OnRing(screen, ring, start + turn * k / steps));
    pointer.up(OnRing(screen, ring, start + turn));
    return true;
  }
  return false;
}
