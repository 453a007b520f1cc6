// The superpose chest coming out of the dark, then half restored: the dirt
// rubbed away, the big forceps in the hand holding a leaf where it fits, the
// rest in the tray, compared with its expected picture.
#include "core/windows/screen.h"
#include "core/platform/platformevent.h"
#include "core/render/texture.h"
#include "game/minigames/superposelogic.h"
#include "minigametesting.h"
#include "superposebot.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

TEST_F(MiniGameTest, TheSuperposeChestWithALeafInTheForcepsLooksAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  OpenStage(30, "scripts/mg_superpose.lua");
  stack.DrainLoader();
  auto* game = FindGame<C_MG_SuperposeLogic>("mg_superposewindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  // The game comes out of the dark: its first frame is its near-black cover.
  Frame();
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot first = CaptureBackBuffer(*stack.device, 800, 600);
  int dark = 0;
  for (const uint32_t p : first.pixels) dark += ((p >> 16) & 0xFF) <= 24 && ((p >> 8) & 0xFF) <= 24 && (p & 0xFF) <= 24;
  EXPECT_GT(dark, static_cast<int>(first.pixels.size() * 95 / 100)) << "the first frame is dark";
  ASSERT_TRUE(ReachPlay(*game));
  PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  // The bot cleans the chest, takes the big forceps and carries a leaf to its place.
  for (int n = 0; n < 100 && game->GetHeldPiece() < 0 && SuperposeBotStep(*game, pointer); ++n) Frame();
  ASSERT_GE(game->GetHeldPiece(), 0);
  ASSERT_TRUE(SuperposeBotStep(*game, pointer));
  stack.DrainLoader();
  // The effects of the cleaning die away first.
  Frame(150);
  ASSERT_EQ(game->GetPieces()[size_t(game->GetHeldPiece())].GetState(), C_ButtonEntity::kClicked);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/superpose_forceps.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
