// The colour flood's screen from a seeded pond after one pick, with the
// pointer over a colour button, compared with its expected picture.
#include <gtest/gtest.h>

#include "core/windows/screen.h"
#include "colorbot.h"
#include "core/platform/platformevent.h"
#include "game/minigames/colorlogic.h"
#include "minigametesting.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

class ColorScreen : public MiniGameTest {};

TEST_F(ColorScreen, ASeededPondAfterOnePickLooksAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  stack.platform->GetRandom().Seed(20261217);
  OpenStage(17, "scripts/mg_color.lua");
  C_MG_ColorLogic* game = FindGame<C_MG_ColorLogic>("mg_colorwindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  TPoint at;
  ASSERT_TRUE(ColorButtonPoint(*game, ColorBotChoice(game->GetBoard(), ColorBotAim::kWin) - 1, at));
  stack.ClickAt(at);
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 300));
  // The splash has settled; the pointer rests on the first button.
  ASSERT_TRUE(ColorButtonPoint(*game, 0, at));
  stack.Pointer(kEventMouseMove, at);
  stack.DrainLoader();
  Frame(80);
  ASSERT_EQ(game->GetButtons()[0].GetState(), C_ButtonEntity::kOver);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/color_play.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
