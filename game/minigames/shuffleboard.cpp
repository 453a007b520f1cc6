/*
 * Does the arithmetic of the shuffle grid and deals the starting order, keeping no state of its
 * own. Positions come from the 101-pixel pitch but are read back with the 100-pixel one, which
 * works because the drift is at most 5 pixels.
 */
#include "game/minigames/shuffleboard.h"

#include <cmath>

#include "core/base/random.h"

int32_t C_ShuffleBoard::CellFromPoint(TPoint point) {
  // Tested before dividing, because division rounds toward zero: x = 50 would give -48 / 100 = 0
  // and pass for column 0.
  if (point.x < kLeft || point.x > kHitRight || point.y < kTop || point.y > kHitBottom) return -1;
  const int32_t cell = (point.x - kLeft) / kHitPitch + kColumns * ((point.y - kTop) / kHitPitch);
  return cell >= 0 && cell < kCellCount ? cell : -1;
}

TVec2 C_ShuffleBoard::CellPosition(int32_t cell) {
  return TVec2(static_cast<float>(kLeft + kTilePitch * (cell % kColumns)),
               static_cast<float>(kTop + kTilePitch * (cell / kColumns)));
}

bool C_ShuffleBoard::IsHome(const TVec2& position, const TVec2& homeCell) {
  // A tile drawn in column 5 has x = 603, and 505 / 100 is cut to 5, so the drift does no harm.
  const float column = std::trunc((position.x - static_cast<float>(kLeft)) / static_cast<float>(kHitPitch));
  const float row = std::trunc((position.y - static_cast<float>(kTop)) / static_cast<float>(kHitPitch));
  return column == homeCell.x && row == homeCell.y;
}

C_ShuffleBoard::Deal C_ShuffleBoard::DealStart(TRandom& random) {
  Deal start{};
  std::array<int32_t, kCellCount> free{};
  int32_t freeCount = kCellCount;
  for (int32_t c = 0; c < kCellCount; ++c) free[static_cast<size_t>(c)] = c;
  for (int32_t t = 0; t < kCellCount; ++t) {
    // The free cells but the tile's own, in their order.
    std::array<int32_t, kCellCount> choices{};
    int32_t count = 0;
    for (int32_t i = 0; i < freeCount; ++i)
      if (free[static_cast<size_t>(i)] != t) choices[static_cast<size_t>(count++)] = free[static_cast<size_t>(i)];
    if (count == 0) {
      // Only the last tile's own cell is left: it takes the cell of an
      // earlier tile, which moves here; neither ends up at home.
      const int32_t other = static_cast<int32_t>(random.NextUInt32() % static_cast<uint32_t>(t));
      // If tile 5 had drawn cell 9, tile 23 now gets 9 and tile 5 gets 23.
      start[static_cast<size_t>(t)] = start[static_cast<size_t>(other)];
      start[static_cast<size_t>(other)] = t;
      break;
    }
    const int32_t cell = choices[static_cast<size_t>(random.NextUInt32() % static_cast<uint32_t>(count))];
    start[static_cast<size_t>(t)] = cell;
    for (int32_t i = 0; i < freeCount; ++i)
      if (free[static_cast<size_t>(i)] == cell) {
        // The last free cell fills the gap, so the list stays dense but not sorted.
        free[static_cast<size_t>(i)] = free[static_cast<size_t>(--freeCount)];
        break;
      }
  }
  return start;
}
