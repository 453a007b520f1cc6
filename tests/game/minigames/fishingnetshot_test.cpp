// The fishing net as it opens, tangled, once its help has closed, compared
// with its expected picture.
#include "core/windows/screen.h"
#include "core/render/texture.h"
#include "game/minigames/fishingnetlogic.h"
#include "minigametesting.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

TEST_F(MiniGameTest, TheFishingnetStartsTangledAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  OpenStage(58, "scripts/mg_fishingnet.lua");
  stack.DrainLoader();
  auto* game = FindGame<C_MG_FishingnetLogic>("mg_fishingnetwindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  stack.DrainLoader();
  Frame(10);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/fishingnet_start.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
