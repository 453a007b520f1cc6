// The help page a mini-game's help button opens: the game's title and its
// full rules, dark on the light page, readable, with no word of the stand-in
// page drawn under them; compared with the expected picture of the dialog at
// full size.
#include "core/windows/screen.h"
#include "core/render/texture.h"
#include "game/content/names/contentnames.h"
#include "game/minigames/threadbeadslogic.h"
#include "minigametesting.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

// The rectangle the help dialog covers (scripts/mg_help.lua).
constexpr int kLeft = 150, kTop = 100, kWidth = 500, kHeight = 360;

// The thread beads have the longest rules of the games.
TEST_F(MiniGameTest, TheHelpButtonsPageShowsTheGamesRules) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  int32_t stage = -1;
  for (int32_t i = 0; i < kStageCount && stage < 0; ++i)
    if (gStageTable[i].kind == kStageMGThreadbeads) stage = i;
  ASSERT_GE(stage, 0);
  OpenStage(stage, GetStageScreenScript(kStageMGThreadbeads));
  stack.DrainLoader();
  auto* game = FindGame<C_MG_ThreadbeadsLogic>("mg_threadbeadswindow");
  ASSERT_NE(game, nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game, C_MG_ThreadbeadsLogic::kStateSettle));
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 400));
  ASSERT_TRUE(ClickWindow("mg_helpbutton"));
  ASSERT_NE(Find("mghelpdialog"), nullptr);
  EXPECT_EQ(Global("gMG_HelpTitleStringID"), kThreadbeadsHelpTitleLabel);
  EXPECT_EQ(Global("gMG_HelpBodyStringID"), kThreadbeadsHelpBodyLabel);
  stack.DrainLoader();
  Frame(10);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot())) << "the help page's title and text";
  const Screenshot shot = Crop(full, kLeft, kTop, kWidth, kHeight);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/help_threadbeads.png",
                              {16, 100}));
}

}  // namespace
