// The game window: initialising one forgets the loaded masks and opens the
// current stage's screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/files/pathalias.h"
#include "core/render/renderfakes.h"
#include "core/windows/windowstyle.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/entities/pictureentity.h"
#include "game/shell/game.h"
#include "game/app/gameentry.h"
#include "game/shell/progress/playerprogress.h"
#include "shelltesting.h"

namespace {

// Tests what opening a game window does to state that outlives it, and how fixed settings and the
// survey address are read. Initialising a window drops the loaded masks, picks the stage from the
// player's progress and runs that stage's script through the host, whose recorded calls the test
// compares.
class GameWindow : public ShellTest {};

TEST_F(GameWindow, InitOpensTheNextStage) {
  CreateUserSettings()->CreateNewUser("A");
  TWindow* window = C_Game::Create();
  EXPECT_STREQ(window->GetClassName(), "C_Game");
  EXPECT_TRUE(window->IsKindOf(C_Game::ClassId()));
  EXPECT_TRUE(window->IsKindOf(TWindow::ClassId()));
  std::filesystem::create_directories(mDir.Path() / "user");
  // One byte for each pixel of the 2 x 2 picture set below; the mask's file name is the picture's
  // name with "_mask.raw" added.
  std::ofstream(mDir / "user/m_mask.raw") << std::string(4, '\1');
  C_PictureEntity entity;
  entity.SetPicturePath("user:m");
  entity.SetPicture(std::make_shared<renderfakes::FakeTexture>(renderfakes::Kind::Surface, 2, 2));
  LoadEntityMask(entity);
  ASSERT_NE(GetMaskArena().Bytes(entity.GetMask()), nullptr);
  TMapWindowStyle style;
  window->Init(style);  // a new game: the main menu
  EXPECT_EQ(GetMaskArena().Bytes(entity.GetMask()), nullptr);  // the masks of the last screen are forgotten
  EXPECT_EQ(host.calls.front(), "run scripts/mainmenu.lua");
  GetPlayerProgress()->SetCurrentStageIndex(55);
  GetPlayerProgress()->SetOutcome(kOutcomeMiniGameEnded);
  // Forgets the first window's calls, so the comparison below sees only what the second Init ran.
  host.calls.clear();
  TWindow* next = C_Game::Create();
  next->Init(style);
  EXPECT_EQ(host.calls, std::vector<std::string>{"run scripts/selectionmap.lua"});
  // Init itself moved the stage: an ended mini game at index 55 leads back to 53, whose screen is
  // the selection map.
  EXPECT_EQ(GetPlayerProgress()->GetCurrentStageIndex(), 53);
  delete window;
  delete next;
}

TEST_F(GameWindow, FixedSettingsAndSurveyAddress) {
  SetGameSettings();
  EXPECT_EQ(GetConfig("gamename"), TString("Velmorrow_Brannick"));
  EXPECT_EQ(GetConfig("qzgamemodename2"), TString("skarnet_gamemode2"));
  EXPECT_EQ(GetConfig("qzgamemedalname1"), TString("skarnet_medal1"));
  EXPECT_EQ(GetConfig("encryptionkey"), TString("testkeysTEST"));  // a setting of its own, not overwritten
  ReadSurveyAddress();
  // A search from the end limited to position 0 finds only a prefix, so 0 means the address starts
  // with it.
  EXPECT_EQ(std::string(GetSurveyAddress().View()).rfind("https://", 0), 0u);
  const std::string longLine(1500, 'x');
  std::ofstream(mDir / "url_betatest.txt") << longLine << "\n";
  SetAlias("url_betatest.txt", TString(mDir / "url_betatest.txt"));
  ReadSurveyAddress();
  // The 1500 character line is cut to 1023 bytes, and it replaces the address read before the
  // alias was set.
  EXPECT_EQ(GetSurveyAddress().ByteLength(), 1023);
}

}  // namespace
