// The pathfinder with its first pearl rolling down a lit way, compared with
// its expected picture.
#include "core/windows/screen.h"
#include "core/platform/platformevent.h"
#include "game/minigames/pathfinderlogic.h"
#include "minigametesting.h"
#include "pathfinderbot.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

// The bot brings the board to the moment the way is complete, then fixed frames and a fixed
// pointer make the picture repeatable.
TEST_F(MiniGameTest, ThePathfinderRollsItsFirstPearlDownALitWayAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  OpenStage(51, "scripts/mg_pathfinder.lua");
  stack.DrainLoader();
  auto* game = FindGame<C_MG_PathfinderLogic>("mg_pathfinderwindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  // One click and one frame at a time; the loop ends as soon as the state leaves play, and the
  // limit of 100 stops a bot that gets nowhere.
  for (int n = 0; n < 100 && game->GetState() == C_MiniGame::kMGStatePlay; ++n) {
    PathfinderBotStep(*game, pointer);
    Frame();
  }
  ASSERT_EQ(game->GetState(), C_MG_PathfinderLogic::kStateRolling);
  // Parks the pointer at a set spot, so the picture does not depend on where the last click fell.
  stack.Pointer(kEventMouseMove, TPoint(700, 300));
  stack.DrainLoader();
  Frame(120);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  // Read on the full-size capture, before shrinking blurs the letters.
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/pathfinder_rolling.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
