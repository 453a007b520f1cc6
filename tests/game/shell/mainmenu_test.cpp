// The main menu on its screen script: the fade in, the buttons, the welcome
// line, the decoration's motion, and leaving for the game.
#include <gtest/gtest.h>

#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "game/shell/screens/mainmenu.h"
#include "game/shell/progress/playerprogress.h"
#include "shellscreentesting.h"

namespace {

class MainMenu : public ShellScreenTest {
 protected:
  void Open() {
    Command("dofile('scripts/mainmenu.lua')");
    menu = FindAs<TMainMenu>("mainmenuwindow");
    ASSERT_NE(menu, nullptr);
  }
  bool ButtonsEnabled() {
    bool all = true, none = true;
    for (const char* name : {"options", "profile", "help", "quit"}) {
      const bool on = Find(name)->HasFlags(TWindow::kEnabled);
      all = all && on;
      none = none && !on;
    }
    EXPECT_TRUE(all || none) << "the four buttons go together";
    return all;
  }
  // Frames until the state is reached; the frames it took, or -1.
  int TicksUntil(int state, int limit = 200) {
    for (int n = 1; n <= limit; ++n) {
      Tick();
      if (menu->GetState() == state) return n;
    }
    return -1;
  }

  TMainMenu* menu = nullptr;
};

TEST_F(MainMenu, FadesInThenEnablesTheButtonsAndLeavesOnGoGame) {
  settings->CreateNewUser("Ann");
  Open();
  EXPECT_EQ(menu->GetState(), C_General::kStateFadingIn);
  EXPECT_FALSE(ButtonsEnabled());
  EXPECT_EQ(FindAs<TImage>("fadebg")->GetAlpha(), 1.0f);
  EXPECT_EQ(TopName(), "mainmenu");
  Command("GoGame()");  // ignored while fading in
  EXPECT_EQ(menu->GetState(), C_General::kStateFadingIn);
  // 41 fade steps, one per frame after the first records the time.
  const int fadeIn = TicksUntil(TMainMenu::kStateIdle);
  EXPECT_GE(fadeIn, 42);
  EXPECT_LE(fadeIn, 45);
  EXPECT_EQ(FindAs<TImage>("fadebg")->GetAlpha(), 0.0f);
  EXPECT_TRUE(ButtonsEnabled());
  Command("SendGameMessage('quit')");  // the menu ignores messages
  EXPECT_EQ(menu->GetState(), TMainMenu::kStateIdle);
  // Twice: one fade out, one load.
  Command("GoGame() GoGame()");
  EXPECT_EQ(menu->GetState(), TMainMenu::kStateLeaving);
  Tick();
  EXPECT_EQ(menu->GetState(), C_General::kStateFadingOut);
  EXPECT_FALSE(ButtonsEnabled());
  Command("GoGame()");  // ignored while fading out
  EXPECT_EQ(menu->GetState(), C_General::kStateFadingOut);
  const int loadsBefore = GetPlayerProgress()->GetCurrentStageIndex();
  EXPECT_GT(TicksUntil(C_General::kStateFadedOut), 40);
  Tick();  // the menu closes and the game goes on
  EXPECT_EQ(Top(), root);
  EXPECT_EQ(GetPlayerProgress()->GetCurrentStageIndex(), 1) << "from " << loadsBefore;
  Tick();
  EXPECT_EQ(Eval("GoGame"), "nil") << "a call after the menu has gone reaches nothing";
  EXPECT_EQ(Eval("SetWelcomeName"), "nil");
}

TEST_F(MainMenu, TheWelcomeLineShowsTheProfile) {
  Open();
  TText* welcome = FindAs<TText>("welcome");
  ASSERT_NE(welcome, nullptr);
  EXPECT_FALSE(welcome->HasFlags(TWindow::kVisible)) << "no profile yet";
  EXPECT_FALSE(Find("profilename")->HasFlags(TWindow::kVisible));
  settings->CreateNewUser("Zoe 2");
  Command("SetWelcomeName()");
  EXPECT_TRUE(welcome->HasFlags(TWindow::kVisible));
  EXPECT_TRUE(Find("profilename")->HasFlags(TWindow::kVisible));
  EXPECT_EQ(welcome->GetLabel(), "Zoe 2");
}

TEST_F(MainMenu, TheWaveDriftsTheSunPulsesAndTheGlowFollowsTheMouse) {
  Open();
  TImage* wave = FindAs<TImage>("wave");
  TImage* sun = FindAs<TImage>("sun");
  ASSERT_TRUE(wave && sun);
  for (int tick = 0; tick < 320; ++tick) menu->OnAnimate();
  EXPECT_EQ(wave->GetRect().top, 239);  // 176 + 319 x 0.2, single-precision
  EXPECT_NEAR(menu->GetWaveY(), 240.0f, 0.01f);
  menu->OnAnimate();
  EXPECT_EQ(menu->GetWaveY(), TMainMenu::kWaveTop);
  float highest = 0, lowest = 1;
  for (int tick = 0; tick < 400; ++tick) {
    menu->OnAnimate();
    highest = std::max(highest, sun->GetAlpha());
    lowest = std::min(lowest, sun->GetAlpha());
  }
  EXPECT_EQ(highest, 1.0f);
  EXPECT_EQ(lowest, 0.5f);
  Mouse(kEventMouseMove, 300, 200);
  EXPECT_EQ(menu->GetMousePoint(), TPoint(300, 200));
  menu->OnMouseLeave();
  EXPECT_EQ(menu->GetMousePoint(), TPoint(-100, -100));
}

TEST_F(MainMenu, TheCreditsButtonOpensTheCredits) {
  Open();
  TicksUntil(TMainMenu::kStateIdle);
  Click(650, 535);  // "credits"
  EXPECT_EQ(TopName(), "scripts/credits.lua");
}

TEST_F(MainMenu, PlayingWithoutAProfileAsksForOne) {
  Open();
  TicksUntil(TMainMenu::kStateIdle);
  Click(650, 185);  // "play"
  EXPECT_EQ(TopName(), "scripts/profiles.lua");
  EXPECT_EQ(menu->GetState(), TMainMenu::kStateIdle);
}

// Leaving the menu sets the testing aids from the cheat switch (or a tester
// build), whatever the profile is called.
TEST_F(MainMenu, TestingAidsFollowTheCheatSwitchNotTheProfileName) {
  struct Case {
    const char* cheat;
    const char* profile;
  };
  for (const Case c : {Case{"1", "Ann"}, Case{"0", "qatesting"}, Case{"0", "tester"}, Case{"", "cheatmode"}}) {
    SetConfig("cheatmode", c.cheat);
    const bool expected = C_UserSettings::TesterAidsSwitchedOn();
    if (std::string(c.cheat) == "1") {
      EXPECT_TRUE(expected);
    }
    settings->CreateNewUser(c.profile);
    settings->SetTester(!expected);
    Open();
    TicksUntil(TMainMenu::kStateIdle);
    Command("GoGame()");
    TicksUntil(C_General::kStateFadedOut);
    Tick();
    EXPECT_EQ(settings->IsTester(), expected) << c.profile;
    EXPECT_EQ(Top(), root);
  }
  SetConfig("cheatmode", "");
}

}  // namespace
