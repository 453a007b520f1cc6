// The mahjong board of puzzle 6 from a seeded deal on the build's data, with
// one tile selected and another under the pointer, compared with its
// expected picture.
#include "core/windows/screen.h"
#include "mahjongtesting.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

TEST_F(MahjongScreenTest, ASeededStartOfLayoutSixLooksAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  ASSERT_NE(Open(6, 20261217), nullptr) << stack.ReadLog();
  stack.DrainLoader();
  Frame();
  ClickWindow("close");
  ASSERT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
  const std::vector<std::pair<int32_t, int32_t>> pairs = MahjongFreePairs(screen->GetBoard());
  ASSERT_GE(pairs.size(), 2u);
  const int32_t selected = pairs[0].first;
  int32_t hovered = -1;
  for (const auto& [a, b] : pairs)
    if (hovered < 0 && a != selected) hovered = a;
  ASSERT_GE(hovered, 0);
  ClickTile(selected);
  stack.Pointer(kEventMouseMove, MahjongTileMiddle(screen->GetBoard(), hovered));
  stack.DrainLoader();
  Frame(10);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/mahjong_start.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
