// The game's screens on the window script: the screen base's fades and frame
// buttons, the functions the game offers the screen scripts and their
// unbinding, the screens other screens open, and the survey address.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/files/pathalias.h"
#include "core/settings/settings.h"
#include "core/strings/stringtable.h"
#include "core/script/scripttestkit.h"
#include "core/widgets/button.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "game/content/tables.h"
#include "game/shell/screens/congratulations.h"
#include "game/shell/screens/credits.h"
#include "game/shell/screens/cslogic.h"
#include "game/app/gameentry.h"
#include "game/shell/screens/general.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/selectionmap.h"
#include "game/shell/progress/usersettings.h"
#include "support/logcapture.h"

namespace {

class ScreensTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    SetDataFolders(TString(mPrefsDir.Path() / "user"), TString(mPrefsDir.Path() / "common"),
                   TString(mPrefsDir.Path() / "desktop"));
    SetConfig("encryptionkey", "testkeysTEST");
    RegisterGameWindowTypes();
  }
  void TearDown() override {
    DeleteUserSettings();
    ScriptTest::TearDown();
    SetDataFolders(TString(), TString(), TString());
    ClearConfig();
  }
  // Pops every screen above the root and lets the frame end destroy them.
  void CloseAll() {
    while (Top() != root) manager->PopModal();
    Frame();
  }

  TempDir mPrefsDir;
};

TEST_F(ScreensTest, ProfileAndOptionFunctionsReachTheSettingsWhileTheyLive) {
  CreateUserSettings();
  EXPECT_EQ(Eval("GetNumUsers()"), "0");
  ASSERT_TRUE(Run("CreateNewUser('Ann') CreateNewUser('Bob')"));
  EXPECT_EQ(Eval("GetNumUsers()"), "2");
  EXPECT_EQ(GetUserSettings()->GetCurrentUser(), 1);
  EXPECT_EQ(Eval("IsNameInUse('ANN')"), "true");
  EXPECT_EQ(Eval("IsNameInUse('Cid')"), "false");
  // Indexes from a script are checked: out of range changes nothing.
  ASSERT_TRUE(Run("SetCurrentUser(300) SetCurrentUser(-7) DeleteUser(2) DeleteUser(-1) DeleteUser(1e12)"));
  EXPECT_EQ(GetUserSettings()->GetNumUsers(), 2);
  EXPECT_EQ(GetUserSettings()->GetCurrentUser(), 1);
  ASSERT_TRUE(Run("SetCurrentUser(0) ChangeCurrentUserName('Ada') SetCurrentGameMode(1)"));
  EXPECT_EQ(Text(GetUserSettings()->GetUserName(0)), "Ada");
  EXPECT_EQ(GetUserSettings()->GetGameMode(), 1);
  for (const char* name : {"ToggleFullScreen", "ToggleLetterbox", "ToggleSoundMute", "ToggleCustomCursor",
                           "ModifyUserSettings", "QuitToMainMenu"})
    EXPECT_EQ(Eval(std::string("type(") + name + ")"), "function") << name;

  DeleteUserSettings();
  for (const char* name : {"GetNumUsers", "CreateNewUser", "SetCurrentUser", "DeleteUser", "IsNameInUse",
                           "ToggleFullScreen", "QuitToMainMenu"})
    EXPECT_EQ(Eval(std::string("type(") + name + ")"), "nil") << name;
  EXPECT_FALSE(Run("GetNumUsers()")) << "a call after the object went is an error in Lua, not a call into it";
}

TEST_F(ScreensTest, ThePauseScreenOpensOverTheGameAndResumes) {
  SetAlias("scripts/pause.lua", TString(std::string(DATA_FOLDER) + "/scripts/pause.lua"));
  StartCoroutine("DoModal('scripts/pause.lua') resumed = true");
  EXPECT_EQ(TopName(), "scripts/pause.lua");
  TWindow* resume = Top()->FindChild("resume", -1);
  ASSERT_NE(resume, nullptr);
  ASSERT_NE(Top()->FindChild("menu", -1), nullptr);
  ASSERT_TRUE(resume->IsKindOf(TButton::ClassId()));
  static_cast<TButton*>(resume)->RunCommand();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(Eval("resumed"), "true");
  EXPECT_EQ(Top(), root);
}

// The screens that other screens open with DoModal: their scripts make the
// screen window with its controls, and the credits close themselves after
// their fade-out.
TEST_F(ScreensTest, TheCreditsOpenRunAndCloseThemselves) {
  for (const char* name : {"scripts/credits.lua", "scripts/screenparts.lua", "scripts/selectwpresolution.lua",
                           "scripts/congratulations.lua"})
    SetAlias(name, TString(std::string(DATA_FOLDER) + "/" + name));
  StartCoroutine("DoModal('scripts/credits.lua') closed = true");
  TWindow* window = Top()->FindChild("menucreditswindow", -1);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsKindOf(C_Credits::ClassId()));
  auto* credits = static_cast<C_Credits*>(window);
  for (const char* control : {"title", "name", "fadebg", "creditsexit"}) EXPECT_NE(Top()->FindChild(control, -1), nullptr);
  // The fade steps as the screen is drawn.
  auto step = [&] {
    Frame();
    if (Top() != root) credits->Draw();
  };
  for (int i = 0; i < 100 && credits->GetState() != C_Credits::kStateIdle; ++i) step();
  ASSERT_EQ(credits->GetState(), C_Credits::kStateIdle) << "the cover faded away";
  Eval("ClickCreditsExit()");
  for (int i = 0; i < 100 && Top() != root; ++i) step();
  for (int i = 0; i < 3; ++i) Frame();  // the script hears of the closing
  EXPECT_EQ(Eval("closed"), "true");
  EXPECT_EQ(Top(), root);

  StartCoroutine("DoModal('scripts/selectwpresolution.lua')");
  for (const char* control : {"wp800", "wp1024", "wp1280", "wpcancel"}) EXPECT_NE(Top()->FindChild(control, -1), nullptr);
  CloseAll();
  ASSERT_TRUE(Run("ReadFile('scripts/congratulations.lua')"));
  window = Top()->FindChild("congratulationswindow", -1);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsKindOf(C_Congratulations::ClassId()));
  EXPECT_EQ(static_cast<C_General*>(window)->GetState(), C_General::kStateFadingIn);
  CloseAll();
}

// The help dialog shows the help texts a screen names (the map names its
// own), and its general page when none are named.
TEST_F(ScreensTest, TheHelpDialogShowsTheTextsTheScreenNames) {
  SetAlias("scripts/help.lua", TString(std::string(DATA_FOLDER) + "/scripts/help.lua"));
  struct Case {
    const char* setup;
    const char* title;
  };
  for (const Case& c : {Case{"gMG_HelpTitleStringID, gMG_HelpBodyStringID = 'help', 'help_progresscreen'", "help"},
                        Case{"gMG_HelpTitleStringID, gMG_HelpBodyStringID = nil, nil", "#How to play"}}) {
    ASSERT_TRUE(Run(c.setup));
    StartCoroutine("DoModal('scripts/help.lua')");
    TWindow* title = Top()->FindChild("title", -1);
    ASSERT_NE(title, nullptr) << c.setup;
    auto* text = dynamic_cast<TText*>(title);
    ASSERT_NE(text, nullptr);
    const std::string shown(text->GetLabel().View());
    // Without the data's string table a named label shows as its key.
    EXPECT_EQ(shown, c.title);
    CloseAll();
    for (int i = 0; i < 3; ++i) Frame();  // the script hears of the closing
  }
}

// The reward screen names its own help page over the map; once it hands the
// map back, the map's help shows the map's page again.
TEST_F(ScreensTest, TheMapsHelpIsTheMapsAgainAfterTheRewardScreen) {
  C_PlayerProgress* progress = CreatePlayerProgress();
  for (int i = kStageCount - 1; i >= 0; --i)
    if (gStageTable[i].kind == kStageSelectionMap) progress->SetCurrentStageIndex(i);
  ASSERT_TRUE(Run("PushModal('mapscreen') MakeDialog{ SelectionMapWindow{ name = 'map' } }"));
  auto* map = dynamic_cast<C_SelectionMap*>(Top()->FindChild("map", -1));
  ASSERT_NE(map, nullptr);
  const std::string mapPage = "help help_progresscreen";
  const char* const pageNow = "gMG_HelpTitleStringID .. ' ' .. gMG_HelpBodyStringID";
  EXPECT_EQ(Eval(pageNow), mapPage);
  ASSERT_TRUE(Run("PushModal('rewardscreen') MakeDialog{ MenuRewardWindow{ name = 'reward' } }"));
  ASSERT_NE(Top()->FindChild("reward", -1), nullptr);
  EXPECT_EQ(Eval(pageNow), "help rewardscreen_help");
  manager->DoPopModal(Top()->GetSerialString());
  Frame();
  map->SendGameMessage("back");
  EXPECT_EQ(Eval(pageNow), mapPage);
  CloseAll();
  DeletePlayerProgress();
}

TEST_F(ScreensTest, ScriptsCannotReadThePreferencesKey) {
  SetConfig("windowtitle", "Velmorrow");
  EXPECT_EQ(Eval("GetConfig('windowtitle', 'none')"), "Velmorrow");
  EXPECT_EQ(Eval("GetConfig(kEncryptionKey, 'none')"), "none");
  SetConfig("encryptionkey", "1234");
  EXPECT_EQ(Eval("IsEnabled('encryptionkey')"), "false");
}

TEST_F(ScreensTest, AScreensFunctionsGoWithItButALaterScreensStay) {
  CreateUserSettings();
  ASSERT_TRUE(Run("PushModal('first') MakeDialog{ MainMenuWindow{ name = 'menu' } }"));
  TModalWindow* first = Top();
  TWindow* menu = first->FindChild("menu", -1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Eval("type(GoGame)"), "function");
  ASSERT_TRUE(Run("PushModal('second') MakeDialog{ SelectionMapWindow{ name = 'map' } }"));
  EXPECT_EQ(Eval("type(SendGameMessage)"), "function");

  // The first screen goes while the second stays: its own functions go with
  // it; SendGameMessage, which the second bound since, stays the second's.
  first->RemoveChild(menu);
  manager->SafeDestroyWindow(menu);
  Frame();
  ASSERT_EQ(first->FindChild("menu", -1), nullptr);
  for (const char* name : {"GoGame", "SetWelcomeName"})
    EXPECT_EQ(Eval(std::string("type(") + name + ")"), "nil") << name;
  EXPECT_EQ(Eval("type(SendGameMessage)"), "function") << "the later screen's binding stays";

  manager->DoPopModal(first->GetSerialString());
  Frame();
  EXPECT_EQ(Top(), root);
  for (const char* name : {"GoGame", "SetWelcomeName", "SendGameMessage"})
    EXPECT_EQ(Eval(std::string("type(") + name + ")"), "nil") << name;

  ASSERT_TRUE(Run("PushModal('third') MakeDialog{ MainMenuWindow{ name = 'menu' } }"));
  ASSERT_TRUE(Run("PushModal('fourth') MakeDialog{ SelectionMapWindow{ name = 'map' } }"));
  TModalWindow* fourth = Top();
  manager->DoPopModal(fourth->GetSerialString());
  Frame();
  EXPECT_EQ(Eval("type(GoGame)"), "function") << "the menu below still lives";
  EXPECT_EQ(Eval("type(SendGameMessage)"), "nil") << "the last binding was the closed screen's";
}

// Texts made from the string table are shown as they are, not looked up a
// second time as labels.
TEST_F(ScreensTest, QuestionTextsAreNotLookedUpAsLabels) {
  for (const char* name : {"strings.xml", "scripts/yesno.lua"})
    SetAlias(name, TString(std::string(DATA_FOLDER) + "/" + name));
  TStringTable strings;
  ASSERT_TRUE(strings.Load("strings.xml"));
  host.strings = &strings;
  manager->SetScriptFlag(true);  // labels as the game shows them
  CreateUserSettings()->CreateNewUser("Ann");
  LogCapture log;
  StartCoroutine("DisplayDialog{ 'scripts/yesno.lua', body = 'deleteconfirm', title = 'deletetitle' }");
  auto* title = dynamic_cast<TText*>(Top()->FindChild("title", -1));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(Text(title->GetLabel()), "Delete player");
  CloseAll();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(log.Text().find("Missing string"), std::string::npos) << log.Text();
  host.strings = nullptr;
}

// The windows in the order they are drawn: a window, then its children from
// the bottom up.
void DrawOrder(TWindow* window, std::vector<TWindow*>& order) {
  order.push_back(window);
  const auto& children = window->GetChildren().Items();
  for (auto it = children.rbegin(); it != children.rend(); ++it) DrawOrder(*it, order);
}

// The comic's panels fill the screen: its controls are drawn over them, a
// click on the skip button skips, and a click elsewhere turns the page.
TEST_F(ScreensTest, TheComicsControlsAreDrawnOverItsPanels) {
  for (const char* name : {"scripts/comicstrip.lua", "scripts/screenparts.lua"})
    SetAlias(name, TString(std::string(DATA_FOLDER) + "/" + name));
  CreateUserSettings()->CreateNewUser("Ann");
  for (int i = 0; i < kStageCount; ++i)
    if (std::string(gStageTable[i].name) == "cs_001") GetPlayerProgress()->SetCurrentStageIndex(i);
  StartCoroutine("ReadFile('scripts/comicstrip.lua') while true do WaitForMessage() end");  // runs the commands
  auto* comic = dynamic_cast<C_CSLogic*>(Top()->FindChild("comicstripwindow", -1));
  ASSERT_NE(comic, nullptr);
  std::vector<TWindow*> order;
  DrawOrder(Top(), order);
  const auto drawn = [&](TWindow* window) { return std::find(order.begin(), order.end(), window) - order.begin(); };
  for (const char* control : {"skip", "cs_text", "fadebg", gCutScenePortraits[0].name}) {
    TWindow* window = Top()->FindChild(control, -1);
    ASSERT_NE(window, nullptr) << control;
    EXPECT_GT(drawn(window), drawn(comic)) << control;
  }
  EXPECT_FALSE(Top()->FindChild(gCutScenePortraits[0].name, -1)->HasFlags(TWindow::kVisible))
      << "a portrait shows only while its speaker talks";

  comic->SetState(C_CSLogic::kStateIdle);
  auto click = [&](int x, int y) {
    for (int kind : {kEventMouseMove, kEventMouseDown, kEventMouseUp}) manager->HandleEvent(Event(kind, x, y));
    manager->ProcessMessages();
  };
  click(400, 300);
  EXPECT_EQ(comic->GetPlayer().GetShotOrdinal(), 1);
  click(720, 28);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(comic->GetState(), C_General::kStateFadingOut);
  EXPECT_EQ(comic->GetPlayer().GetShotOrdinal(), 1);
  CloseAll();
}

struct FadeCase {
  bool fadeOut;
  float startAlpha;
  float endAlpha;
  int startState;
  int endState;
};

TEST_F(ScreensTest, AFadeTakesFortyOneStepsEachMoreThanTenMillisecondsApart) {
  for (const FadeCase& c : {FadeCase{false, 1, 0, 35, 36}, FadeCase{true, 0, 1, 37, 38}}) {
    TModalWindow* modal = Push("screen");
    auto* screen = new C_General;
    auto* cover = new TImage;
    auto* other = new TImage;
    modal->AddChild(cover, true);
    modal->AddChild(other, true);
    modal->AddChild(screen, true);
    cover->SetName("fadebg");
    cover->SetAlpha(0.5f);
    screen->StartFade(c.fadeOut, "fadebg");
    EXPECT_EQ(screen->GetState(), c.startState);
    EXPECT_EQ(cover->GetAlpha(), c.startAlpha);
    // The window list holds the topmost first; the windows are drawn from its end.
    EXPECT_EQ(*modal->GetChildren().begin(), cover) << "the cover is drawn on top";

    // Called every 5 ms from 1000 on: the first call only notes the time,
    // then every third call (15 ms later) takes a step.
    int calls = 0;
    uint32_t time = 1000;
    while (screen->GetState() == c.startState && calls < 1000) {
      screen->StepFade(time, "fadebg");
      time += 5;
      ++calls;
    }
    EXPECT_EQ(screen->GetState(), c.endState);
    EXPECT_EQ(cover->GetAlpha(), c.endAlpha);
    EXPECT_EQ(calls, 1 + 41 * 3) << "41 steps";
    EXPECT_EQ(other->GetAlpha(), 1.0f);

    // Further steps change nothing; a new fade starts over from its own alpha.
    screen->StepFade(time + 100, "fadebg");
    EXPECT_EQ(screen->GetState(), c.endState);
    screen->StartFade(!c.fadeOut, "fadebg");
    EXPECT_EQ(cover->GetAlpha(), c.endAlpha == 0 ? 0.0f : 1.0f);
    // Without its cover nothing happens.
    screen->SetState(c.startState);
    screen->StepFade(time + 200, "nocover");
    screen->StepFade(time + 300, "nocover");
    EXPECT_EQ(screen->GetState(), c.startState);
    CloseAll();
  }
}

// Each step makes up for the sixtieths of a second since the last, and what
// is left of one counts towards the next, so a fade lasts its 41 sixtieths of
// a second, to within a frame, at any frame rate: also at 45 and 40 frames a
// second, whose frames are no whole number of sixtieths.
TEST_F(ScreensTest, AFadeLastsAsLongAtAnyFrameRate) {
  constexpr uint32_t kFadeMs = 41 * 1000 / 60;
  for (uint32_t fps : {60u, 45u, 40u, 30u, 20u, 10u}) {
    SCOPED_TRACE(fps);
    TModalWindow* modal = Push("screen");
    auto* screen = new C_General;
    auto* cover = new TImage;
    modal->AddChild(cover, true);
    modal->AddChild(screen, true);
    cover->SetName("fadebg");
    screen->StartFade(false, "fadebg");
    // The frames' times as a clock of whole milliseconds shows them.
    const auto at = [fps](uint32_t frame) { return 1000 + frame * 1000 / fps; };
    uint32_t frame = 0;
    screen->StepFade(at(frame), "fadebg");
    while (screen->GetState() == C_General::kStateFadingIn && frame < 1000) screen->StepFade(at(++frame), "fadebg");
    EXPECT_EQ(screen->GetState(), C_General::kStateFadedIn);
    EXPECT_EQ(cover->GetAlpha(), 0.0f);
    const int lasted = static_cast<int>(at(frame) - 1000);
    EXPECT_NEAR(lasted, static_cast<int>(kFadeMs), 1000 / fps + 1) << frame << " frames";
    CloseAll();
  }
}

// The game's update holds the frame move while its window is inactive (and
// so not drawn): what the screens show stays where it was, and moves on
// once the window is back.
TEST_F(ScreensTest, TheGameUpdateHoldsTheFrameMoveWhileTheWindowIsInactive) {
  TModalWindow* modal = Push("screen");
  auto* shown = Add(modal, new ProbeWindow("shown"), 0, 0, 100, 100);
  int moves = 0;
  shown->onFrameMove = [&moves] { ++moves; };
  GameUpdate(0.016f);
  EXPECT_EQ(moves, 1);
  host.windowActive = false;
  GameUpdate(0.016f);
  GameUpdate(0.016f);
  EXPECT_EQ(moves, 1) << "moved while the window was inactive";
  host.windowActive = true;
  GameUpdate(0.016f);
  EXPECT_EQ(moves, 2);
  CloseAll();
}

TEST_F(ScreensTest, FrameButtonsAndBigPearls) {
  CreateUserSettings();
  ASSERT_TRUE(Run("PushModal('game') MakeDialog{ Button{ name = 'mg_menubutton', w = 10, h = 10 }, "
                  "Button{ name = 'mg_helpbutton', w = 10, h = 10 }, Window{ name = 'mg_skipbutton' } }"));
  auto* screen = new C_General;
  Top()->AddChild(screen, true);
  screen->SetGameButtonsEnabled(false);
  for (const char* name : {"mg_menubutton", "mg_helpbutton", "mg_skipbutton"})
    EXPECT_FALSE(Top()->FindChild(name, -1)->GetFlags() & TWindow::kEnabled) << name;
  screen->SetPuzzleButtonsEnabled(true);
  for (const char* name : {"mg_menubutton", "mg_helpbutton", "mg_skipbutton"})
    EXPECT_TRUE(Top()->FindChild(name, -1)->GetFlags() & TWindow::kEnabled) << name;
  C_General loose;  // no parent: nothing happens
  loose.SetGameButtonsEnabled(false);

  screen->AddBigPearl();
  screen->AddBigPearl();
  EXPECT_EQ(GetPlayerProgress()->GetBigPearlCount(), 2);
  DeleteUserSettings();
  screen->AddBigPearl();  // no progress: nothing
}

TEST_F(ScreensTest, TheSurveyAddressIsTheFirstLineWithoutItsEnd) {
  struct Case {
    std::string file;
    std::string address;
  };
  const std::string longLine(1500, 'x');
  for (const Case& c : {Case{"https://survey.example/q?a=1\r\nsecond line\n", "https://survey.example/q?a=1"},
                        Case{"http://example.org/x\n", "http://example.org/x"},
                        Case{"https://no-line-end.example", "https://no-line-end.example"},
                        Case{longLine + "\n", longLine.substr(0, 1023)}}) {
    data.Write("url_betatest.txt", c.file);
    ReadSurveyAddress();
    EXPECT_EQ(Text(GetSurveyAddress()), c.address);
  }
  ClearAliases();
  ReadSurveyAddress();
  EXPECT_EQ(GetSurveyAddress().Find("https://"), 0) << "the built-in address";
}

}  // namespace
