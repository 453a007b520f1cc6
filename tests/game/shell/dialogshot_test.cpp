// The one- and two-answer dialogs, the dialogs over a visit and a mini-game's
// result on the build's data folder, headless: their titles ("Skipped" after
// a puzzle's skip, "Progress cannot be saved", "Delete player") stand out
// from the dialog's backdrop, and every text reads on what lies behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/shell/screens/chooseplayer.h"
#include "game/shell/progress/usersettings.h"
#include "support/gamestack.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

class DialogShot : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.drawEvery = 1;  // drawn as the game draws: its effects run from their first draw
    options.width = kWidth;
    options.height = kHeight;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
  }
  void TearDown() override { stack.Stop(); }

  // The dialog just pushed, drawn once its pictures are in and it has faded in.
  Screenshot Settle() {
    stack.DrainLoader();
    for (int n = 0; n < 10; ++n) EXPECT_TRUE(stack.Frame(16, 0xFF000000));
    EXPECT_TRUE(stack.device->Present() == sys::kDeviceOk);
    return CaptureBackBuffer(*stack.device, kWidth, kHeight);
  }

  GameStack stack;
};

TEST_F(DialogShot, TheTitlesReadOnTheDialogsBackdrop) {
  const struct {
    const char* script;
    const char* title;
    const char* body;
    int answerLeft;  // where the first answer's label lies across
  } cases[] = {{"scripts/ok.lua", "mcg_skip_title", "mcg_skip_body", 330},
               // The notice that progress cannot be saved, with its longest words.
               {"scripts/ok.lua", "savefailed_title", "savefailed_readonly", 330},
               {"scripts/yesno.lua", "deletetitle", "deleteconfirm", 230}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // As DisplayDialog opens it, without waiting for the answer.
    ASSERT_TRUE(stack.script->DoLuaString(std::string("gDialogTable = { '") + c.script + "', title = '" + c.title +
                                          "', body = '" + c.body + "' }; PushModal('" + c.script + "'); ReadFile('" +
                                          c.script + "')"))
        << stack.ReadLog();
    const Screenshot shot = Settle();
    // The dialog lies at (180, 180); its title over (20, 10, 400, 40), its
    // body below, its answers from y 150, 48 high.
    const double title = TextContrast(shot, 200, 190, 600, 230);
    const double body = TextContrast(shot, 200, 235, 600, 320);
    EXPECT_GE(title, 3.0) << "the title stands out";
    EXPECT_GE(body, 4.5) << "the body reads";
    EXPECT_GE(TextContrast(shot, c.answerLeft, 338, c.answerLeft + 140, 370), 3.0) << "the answer's label reads";
    EXPECT_TRUE(TextsRead(shot, *stack.manager->GetRoot()));
    stack.manager->DoPopModal(stack.manager->GetTopModal()->GetSerialString());
  }
}

// The dialogs over a visit: their text and their answers' labels.
TEST_F(DialogShot, TheVisitsDialogsReadOnTheirBackdrop) {
  const struct {
    const char* script;
    const char* globals;
    int answerLeft, answerTop;  // where the first answer's label lies
  } cases[] = {{"scripts/ingamedialog.lua", "gIngameDialogStringID = 'tutorial_question'; gIngameDialogHead = '';", 330, 318},
               {"scripts/hotspotdialog.lua", "gIngameDialogStringID = 'tutorial_question'; gIngameDialogHead = '';", 330, 318},
               {"scripts/windialog.lua", "gWinDialogStringID = 'tutorial_question'; gWinDialogHead = '';", 330, 318},
               {"scripts/tutorialverify.lua", "", 230, 318},
               // A mini-game's result, as the game opens it over its board.
               {"scripts/fail_success.lua", "gFailSuccesStringID = 'mg_succes_mikado';", 330, 348}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(stack.script->DoLuaString(std::string(c.globals) + " PushModal('" + c.script + "'); ReadFile('" +
                                          c.script + "')"))
        << stack.ReadLog();
    const Screenshot shot = Settle();
    // The dialog lies at (180, 150) (the result at (180, 170)): its text over
    // (20, 20, 420, 150), its answers 48 high below it.
    EXPECT_GE(TextContrast(shot, 200, 170, 600, 300), 4.5) << "the text reads";
    EXPECT_GE(TextContrast(shot, c.answerLeft, c.answerTop, c.answerLeft + 140, c.answerTop + 32), 3.0)
        << "the answer's label reads";
    EXPECT_TRUE(TextsRead(shot, *stack.manager->GetRoot()));
    stack.manager->DoPopModal(stack.manager->GetTopModal()->GetSerialString());
  }
}

// The players' dialog, the other screen of the menu with texts of its own,
// with a player in it.
TEST_F(DialogShot, TheProfilesTextsReadOnTheirBackdrop) {
  stack.manager->RegisterWindowType("ChoosePlayerWindow", TChoosePlayer::Create);
  C_UserSettings* settings = CreateUserSettings();
  ASSERT_NE(settings, nullptr);
  settings->CreateNewUser("Ann");
  ASSERT_TRUE(stack.script->DoLuaString("PushModal('scripts/profiles.lua'); ReadFile('scripts/profiles.lua')"))
      << stack.ReadLog();
  const Screenshot shot = Settle();
  EXPECT_TRUE(TextsRead(shot, *stack.manager->GetRoot())) << stack.ReadLog();
  stack.manager->DoPopModal(stack.manager->GetTopModal()->GetSerialString());
  DeleteUserSettings();
}

}  // namespace
