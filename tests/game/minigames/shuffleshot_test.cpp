// The mosaic as it opens, dealt, once its help has closed, with a tile
// chosen and another hovered, compared with its expected picture.
#include "core/windows/screen.h"
#include "core/platform/platformevent.h"
#include "game/minigames/shufflelogic.h"
#include "minigametesting.h"
#include "shufflebot.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

TEST_F(MiniGameTest, TheShuffleMosaicStartsDealtAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  OpenStage(72, "scripts/mg_shuffle.lua");
  stack.DrainLoader();
  auto* game = FindGame<C_MG_ShuffleLogic>("mg_shufflewindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  stack.ClickAt(ShuffleCellPoint(7));
  stack.Pointer(kEventMouseMove, ShuffleCellPoint(16));
  stack.DrainLoader();
  Frame(10);
  ASSERT_EQ(game->GetSelectedCell(), 7);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/shuffle_start.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
