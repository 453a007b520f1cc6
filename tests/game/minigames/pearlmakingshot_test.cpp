// The pearl-making screen half done, compared with its expected picture: some
// parts in their places, one in hand near its place showing its pressed face.
#include "core/windows/screen.h"
#include "core/platform/platformevent.h"
#include "game/minigames/pearlmakinglogic.h"
#include "minigametesting.h"
#include "pearlmakingbot.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

TEST_F(MiniGameTest, ThePearlmakingBoardHalfDoneLooksAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  OpenStage(91, "scripts/mg_pearlmaking.lua");
  stack.DrainLoader();
  auto* game = FindGame<C_MG_PearlMakingLogic>("mg_pearlmakingwindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  for (int n = 0; n < 14; ++n) ASSERT_TRUE(PearlmakingBotStep(*game, pointer));
  ASSERT_EQ(game->GetPlacedCount(), 14);
  // The next loose part held just beside its place.
  const C_ButtonEntity& part = game->GetPieces()[14];
  ASSERT_FALSE(part.IsDisabled());
  const TPoint grip(static_cast<int32_t>(part.GetPosition().x) + part.GetPictureWidth() / 2,
                    static_cast<int32_t>(part.GetPosition().y) + part.GetPictureHeight() / 2);
  stack.Pointer(kEventMouseMove, grip);
  stack.Pointer(kEventMouseDown, grip);
  stack.Pointer(kEventMouseMove, TPoint(static_cast<int32_t>(part.GetEndPosition().x) + 10,
                                        static_cast<int32_t>(part.GetEndPosition().y) + 10));
  ASSERT_EQ(part.GetState(), C_ButtonEntity::kClicked);
  stack.DrainLoader();
  // Long enough for the glows of the placed parts to die down.
  Frame(120);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  // The places' numbers lie under the parts laid on them.
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot(), 4.5, {"number_"}));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/pearlmaking_halfdone.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
