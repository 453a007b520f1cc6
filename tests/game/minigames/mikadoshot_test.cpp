// The mikado pile as it lies once the help has closed, with the scissors
// over it, and with the note a click on a covered branch shows, compared
// with their expected pictures.
#include "core/windows/screen.h"
#include "core/platform/platformevent.h"
#include "core/render/texture.h"
#include "game/minigames/mikadologic.h"
#include "game/shell/entities/clickplanes.h"
#include "minigametesting.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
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
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/mikado_start.png",
                              {16, shot.width * shot.height / 200}));
}

// The first branch of the table lies at the bottom of the pile: a click on
// it cuts nothing, and the note says why, above the scissors.
TEST_F(MiniGameTest, ACutUnderThePileShowsItsNoteAboveTheScissors) {
  stack.DrawEvery(1);
  OpenStage(39, "scripts/mg_mikado.lua");
  stack.DrainLoader();
  auto* game = FindGame<C_MG_MikadoLogic>("mg_mikadowindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // A point of the bottom branch, where its own picture shows.
  const C_ButtonEntity& bottom = game->GetBranch(0);
  TPoint at(-1, -1);
  for (int32_t y = 0; y < bottom.GetPictureHeight() && at.x < 0; ++y)
    for (int32_t x = 0; x < bottom.GetPictureWidth() && at.x < 0; ++x) {
      const TPoint p(static_cast<int32_t>(bottom.GetPosition().x) + x, static_cast<int32_t>(bottom.GetPosition().y) + y);
      if (GetClickId(p) == 1) at = p;
    }
  ASSERT_GE(at.x, 0);
  stack.ClickAt(at);
  stack.DrainLoader();
  Frame(4);
  ASSERT_TRUE(game->IsNoteShown());
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot shot = Shrink(CaptureBackBuffer(*stack.device, 800, 600), 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/mikado_note.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
