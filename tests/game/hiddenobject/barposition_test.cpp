// Bar positions under the pointer: 60-pixel steps from x 138, eight of them.
#include <gtest/gtest.h>

#include "game/hiddenobject/hologic.h"

namespace {

TEST(BarPosition, EightPositionsFromX138AndNoneLeftOfTheBar) {
  const struct {
    int x;
    int32_t position;
  } cases[] = {{0, -1}, {79, -1}, {137, -1}, {138, 0}, {197, 0}, {198, 1}, {557, 6}, {617, 7}, {618, -1}, {799, -1}};
  for (const auto& c : cases) EXPECT_EQ(C_HOLogic::BarPositionAt(TPoint(c.x, 560)), c.position) << "x " << c.x;
}

}  // namespace
