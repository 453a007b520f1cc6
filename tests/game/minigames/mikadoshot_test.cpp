// The mikado pile as it lies once the help has closed, with the scissors
// over it, compared with its expected picture.
#include "core/platform/platformevent.h"
#include "core/render/texture.h"
#include "game/minigames/mikadologic.h"
#include "minigametesting.h"
#include "support/screenshot.h"
#include "system/gfx/device.h"

namespace {

TEST_F(MiniGameTest, TheMikadoPileLiesOverTheGateAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  OpenStage(39, "scripts/mg_mikado.lua");
  stack.DrainLoader();
  auto* game = FindGame<C_MG_MikadoLogic>("mg_mikadowindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  stack.Pointer(kEventMouseMove, TPoint(620, 470));
  stack.DrainLoader();
  Frame(10);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot shot = Shrink(CaptureBackBuffer(*stack.device, 800, 600), 2);
  EXPECT_TRUE(MatchesExpected(shot, std::string(QZ_TEST_SOURCE_DIR) + "/expected/mikado_start.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
