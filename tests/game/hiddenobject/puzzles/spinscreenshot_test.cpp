// The cave's spinning picture from the build's data folder, headless on the
// offscreen device: the board over the background layer with its four rings
// at their seeded start angles, compared with the expected picture on a
// quarter-size copy. The help the cave opens first is closed before the shot;
// that help page itself, the puzzle's rules dark on the light page with no
// word of the stand-in page under them, is compared at full size, and so is
// the corner of the still covered skip button with the note a press on it
// shows.
#include <gtest/gtest.h>

#include <string>

#include "core/platform/platform.h"
#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "game/shell/progress/playerprogress.h"
#include "support/gamestack.h"
#include "support/joined.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kShrink = 4;

// The cave's spinning picture opened over the build's data, for the cave's
// stage and its first puzzle, its rings' start angles seeded.
class SpinScreenShot : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.drawEvery = 1;  // drawn as the game draws: its effects run from their first draw
    options.width = kWidth;
    options.height = kHeight;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
    stack.manager->RegisterWindowType("MCG_SpinMaiacaveWindow", C_MCG_SpinMCLogic::Create);
    // Before the progress is made, which draws from the same generator.
    stack.platform->GetRandom().Seed(20261217);
    C_PlayerProgress* progress = CreatePlayerProgress();
    progress->SetCurrentStageIndex(2);
    progress->SetScenePuzzleIndex(0);
  }
  void TearDown() override {
    stack.Stop();
    DeletePlayerProgress();
  }

  GameStack stack;
};

TEST_F(SpinScreenShot, TheCavesBoardAtASeededStart) {
  ASSERT_TRUE(stack.script->DoLuaString("DoModal('scripts/mcg_spin_maiacave.lua')"));
  auto* screen = dynamic_cast<C_SpinPuzzle*>(stack.root->FindChild("mcg_spin_maiacave", -1));
  ASSERT_NE(screen, nullptr) << stack.ReadLog();
  ASSERT_TRUE(stack.Frame(16, 0xFF000000));
  ASSERT_EQ(screen->GetState(), C_PuzzleFrame::kStateHelp);
  stack.manager->DoPopModal(stack.manager->GetTopModal()->GetSerialString());
  screen->SendGameMessage("endofhelp");
  stack.DrainLoader();
  for (int n = 0; n < 10; ++n) ASSERT_TRUE(stack.Frame(16, 0xFF000000));
  ASSERT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, kWidth, kHeight);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  Screenshot shot = Shrink(full, kShrink);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/spin_maiacave.png",
                              {16, shot.width * shot.height / 200}));
}

// The rectangle the help dialog covers (scripts/mg_help.lua).
constexpr int kHelpLeft = 150, kHelpTop = 100, kHelpWidth = 500, kHelpHeight = 360;

TEST_F(SpinScreenShot, TheHelpTheCaveOpensFirstShowsTheRules) {
  ASSERT_TRUE(stack.script->DoLuaString("DoModal('scripts/mcg_spin_maiacave.lua')"));
  ASSERT_NE(stack.root->FindChild("mcg_spin_maiacave", -1), nullptr) << stack.ReadLog();
  ASSERT_TRUE(stack.Frame(16, 0xFF000000));
  ASSERT_NE(stack.root->FindChild("mghelpdialog", -1), nullptr);
  ASSERT_EQ(static_cast<TScript*>(stack.script)
                ->TScript::DoLuaString("return gMG_HelpTitleStringID .. ' ' .. gMG_HelpBodyStringID", -1, 1),
            0);
  EXPECT_EQ(std::string(stack.script->PopString().CStr()), Joined({kSpinHelpTitleLabel, " ", kSpinHelpBodyLabel}));
  stack.DrainLoader();
  for (int n = 0; n < 10; ++n) ASSERT_TRUE(stack.Frame(16, 0xFF000000));
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot shot =
      Crop(CaptureBackBuffer(*stack.device, kWidth, kHeight), kHelpLeft, kHelpTop, kHelpWidth, kHelpHeight);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/spin_maiacave_help.png",
                              {16, 100}));
}

// The corner of the frame with the skip button, its cover and the note above it.
constexpr int kCornerLeft = 400, kCornerTop = 480;

TEST_F(SpinScreenShot, APressOnTheCoveredSkipShowsThatItIsCharging) {
  ASSERT_TRUE(stack.script->DoLuaString("DoModal('scripts/mcg_spin_maiacave.lua')"));
  auto* screen = dynamic_cast<C_SpinPuzzle*>(stack.root->FindChild("mcg_spin_maiacave", -1));
  ASSERT_NE(screen, nullptr) << stack.ReadLog();
  ASSERT_TRUE(stack.Frame(16, 0xFF000000));
  stack.manager->DoPopModal(stack.manager->GetTopModal()->GetSerialString());
  screen->SendGameMessage("endofhelp");
  for (int n = 0; n < 2; ++n) ASSERT_TRUE(stack.Frame(16, 0xFF000000));
  ASSERT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
  TWindow* skip = stack.root->FindChild("mg_skipbutton", -1);
  ASSERT_NE(skip, nullptr);
  const TRect r = skip->GetScreenRect();
  stack.ClickAt(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  stack.DrainLoader();
  for (int n = 0; n < 10; ++n) ASSERT_TRUE(stack.Frame(16, 0xFF000000));
  ASSERT_TRUE(screen->IsSkipNoteShown());
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot shot = Crop(CaptureBackBuffer(*stack.device, kWidth, kHeight), kCornerLeft, kCornerTop,
                               kWidth - kCornerLeft, kHeight - kCornerTop);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/spin_maiacave_skipnote.png",
                              {16, 100}));
}

}  // namespace
