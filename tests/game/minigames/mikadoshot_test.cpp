// The mikado pile as it lies once the help has closed, with the scissors
// over it, compared with its expected picture.
#include "core/windows/screen.h"
#include "core/platform/platformevent.h"
#include "core/render/texture.h"
#include "game/minigames/mikadologic.h"
#include "minigametesting.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

TEST_F(MiniGameTest, TheMikadoPileLiesOverTheGateAsExpected) {
  OpenStage(39, "scripts/mg_mikado.lua");
  stack.DrainLoader();
  auto* game = FindGame<C_MG_MikadoLogic>("mg_mikadowindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  stack.Pointer(kEventMouseMove, TPoint(620, 470));
  stack.DrainLoader();
  Frame(10);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, std::string(QZ_TEST_SOURCE_DIR) + "/expected/mikado_start.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
