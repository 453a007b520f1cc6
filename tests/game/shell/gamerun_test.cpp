// The game itself, run in the test process on the build's data folder with
// its own callbacks, headless: the first screen drawn, Quit, and the whole
// story played through the real and the stand-in screens, with
// the engine restarted at a few points and the profile loaded back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "core/prefs/prefsdb.h"
#include "core/script/windowscript.h"
#include "core/settings/settingsfile.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hobot.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/navpuzzles.h"
#include "game/hiddenobject/puzzles/puzzlebot.h"
#include "game/hiddenobject/puzzles/findpuzzle.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/hiddenobject/scenepuzzles.h"
#include "game/hiddenobject/scenevisibility.h"
#include "game/minigames/findminigame.h"
#include "game/minigames/minigamebot.h"
#include "game/shell/clickplanes.h"
#include "game/shell/cslogic.h"
#include "game/shell/encyclopedia.h"
#include "game/shell/inventory.h"
#include "game/app/gameentry.h"
#include "game/shell/mainmenu.h"
#include "game/shell/rewardlogic.h"
#include "game/shell/selectionmap.h"
#include "game/shell/playerprogress.h"
#include "game/shell/usersettings.h"
#include "platform/enginemain.h"
#include "platform/gfxdevicehooks.h"
#include "platform/platformdata.h"
#include "support/pinlibraries.h"
#include "support/readfile.h"
#include "support/sdlinput.h"
#include "support/tempdir.h"
#include "system/gfx/device.h"

namespace {

// What the test does each frame, after the game's own update and render.
struct Driver {
  std::function<void(int)> onUpdate;
  std::function<void(int)> onRender;
  int updates = 0;
  int renders = 0;
  std::string stuck;  // where a run that did not end was
};
Driver gDriver;

std::string DescribeTop();

void TestUpdate(float seconds) {
  GameUpdate(seconds);
  // The window exists: the driver libraries stay loaded for the leak check.
  if (++gDriver.updates == 1) PinLoadedLibraries();
  if (gDriver.onUpdate) gDriver.onUpdate(gDriver.updates);
  // A run that goes wrong ends on its own.
  if (gDriver.updates > 20000 && gDriver.stuck.empty()) {
    gDriver.stuck = DescribeTop();
    TPlatform::GetInstance()->Quit(9);
  }
}

void TestRender() {
  GameRender();
  ++gDriver.renders;
  if (gDriver.onRender) gDriver.onRender(gDriver.renders);
}

uint32_t WindowId() { return SDL_GetWindowID(GetPlatformData()->GetFramework().Window().Handle()); }

TModalWindow* Top() {
  TWindowManager* manager = TWindowManager::Instance();
  return manager ? manager->GetTopModal() : nullptr;
}

std::string TopName() { return Top() ? std::string(Top()->GetName().View()) : std::string(); }

TWindow* FindInTop(const std::string& name) { return Top() ? Top()->FindChild(TString(name), -1) : nullptr; }

// A left click at the middle of a window of the top screen, through SDL.
bool Click(const std::string& name) {
  TWindow* window = FindInTop(name);
  if (!window) return false;
  const TRect rect = window->GetScreenRect();
  SdlInput input(WindowId());
  input.MoveTo((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  input.Button(SDL_BUTTON_LEFT, true);
  input.Button(SDL_BUTTON_LEFT, false);
  return true;
}

// A left click at a point of the window, through SDL.
void ClickAt(int x, int y) {
  SdlInput input(WindowId());
  input.MoveTo(x, y);
  input.Button(SDL_BUTTON_LEFT, true);
  input.Button(SDL_BUTTON_LEFT, false);
}

// A mouse through SDL, for the puzzle bots.
PuzzlePointer SdlPointer() {
  PuzzlePointer pointer;
  pointer.down = [](const TPoint& at) {
    SdlInput input(WindowId());
    input.MoveTo(at.x, at.y);
    input.Button(SDL_BUTTON_LEFT, true);
  };
  pointer.move = [](const TPoint& at) { SdlInput(WindowId()).MoveTo(at.x, at.y); };
  pointer.up = [](const TPoint& at) {
    SdlInput input(WindowId());
    input.MoveTo(at.x, at.y);
    input.Button(SDL_BUTTON_LEFT, false);
  };
  return pointer;
}

// The puzzle screen of the top screen, or null.
C_PuzzleFrame* TopPuzzle() { return FindPuzzleIn(Top()); }
// The mini-game of the top screen, or null.
C_MiniGame* TopMiniGame() { return FindMiniGameIn(Top()); }

// The puzzles of the visits still played on their stand-ins, as their
// scenes open them: a scene-puzzle number, or a navigation hotspot's code.
struct StoryPuzzle {
  int32_t number;
  int32_t navCode;
};
const std::map<int, std::vector<StoryPuzzle>> kStandInVisitPuzzles = {
    {76, {{2, -1}}},
    {82, {{8, -1}}},
};

template <class Screen>
Screen* As(TWindow* window) {
  return window && window->IsKindOf(Screen::ClassId()) ? static_cast<Screen*>(window) : nullptr;
}

// The top screen, the stage and a visit's state, for a run that does not end.
std::string DescribeTop() {
  std::string text = "top " + TopName();
  // Whether the screen script waits for a message, and the screens it has.
  if (auto* lua = dynamic_cast<TWindowScript*>(TWindowManager::Instance()->GetScript()))
    text += ", script waits " + std::to_string(lua->IsSuspended() && lua->GetWaitState() == TWindowScript::kWaiting) +
            ", modals " + std::to_string(TWindowManager::Instance()->GetModalStack().size());
  if (C_PlayerProgress* progress = GetPlayerProgress()) {
    text += ", stage " + std::to_string(progress->GetCurrentStageIndex());
    text += ", held item " + std::to_string(progress->GetInventory().GetHeldItem());
  }
  if (C_HOLogic* scene = GetHOLogic()) {
    text += ", scene state " + std::to_string(scene->GetState());
    const HOTutorialState& t = scene->GetTutorial();
    if (scene->IsTutorialActive())
      text += ", tutorial step " + std::to_string(t.step) + (t.stepDone ? " done" : "") +
              (t.puzzleOpened ? ", its puzzle open" : "");
    text += ", listed left " + std::to_string(HOBot::NextListedItem(*scene));
    text += HOBot::IsItemFlying() ? ", an item flies" : "";
  }
  if (C_MiniGame* game = TopMiniGame()) text += ", mini-game state " + std::to_string(game->GetState());
  return text;
}

// Starts the game from the main menu as a player does: once the menu has
// faded in, Play; without a profile the profile dialog opens, and the player
// clicks into the name field, types a name, makes the profile and takes it,
// one action per frame. Step answers true while it is busy with the menu.
struct MenuPlayer {
  bool clickedPlay = false;
  int dialogStep = 0;

  static TMainMenu* Menu() {
    TWindow* window = FindInTop("mainmenuwindow");
    return window && window->IsKindOf(TMainMenu::ClassId()) ? static_cast<TMainMenu*>(window) : nullptr;
  }
  static bool MenuReady() {
    TMainMenu* menu = Menu();
    return menu && menu->GetState() == TMainMenu::kStateIdle;
  }
  bool Step() {
    const std::string name = TopName();
    if (name == "mainmenu") {
      if (!clickedPlay && MenuReady()) clickedPlay = Click("play");
      return true;
    }
    if (name == "scripts/profiles.lua") {
      switch (dialogStep++) {
        case 0: Click("newname"); break;
        case 1: SdlInput(WindowId()).Text("Tester"); break;
        case 2: Click("create"); break;
        case 3: Click("ok"); break;
        default: break;
      }
      return true;
    }
    clickedPlay = false;
    dialogStep = 0;
    return false;
  }
};

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    mOldFolder = std::filesystem::current_path();
    for (const char* sub : {"home", "data", "run"}) std::filesystem::create_directories(mTemp.Path() / sub);
    std::filesystem::permissions(mTemp.Path() / "run", std::filesystem::perms::owner_all);
    setenv("HOME", (mTemp.Path() / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (mTemp.Path() / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (mTemp.Path() / "run").c_str(), 1);
  }
  void TearDown() override {
    gDriver = Driver();
    std::filesystem::current_path(mOldFolder);
  }

  // One run of the program's entry, as main does it, on the data folder
  // beside the test ("assets").
  int Run() {
    gDriver.updates = gDriver.renders = 0;
    gDriver.stuck.clear();
    LoadSettingsXml();
    SetGameSettings();
    return EngineMain("--multiple", 1, GameInit, GameEvent, TestRender, TestUpdate, GameShutdown, false);
  }

  std::string Log() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mTemp.Path() / "data"))
      if (entry.path().filename() == "logfile.txt") return ReadWholeFile(entry.path().string());
    return {};
  }

  TempDir mTemp;
  std::filesystem::path mOldFolder;
};

// The player leaves full screen once; the choice is kept for later runs, and
// the clicks below are in window coordinates.
void UseAWindow() {
  if (C_UserSettings* settings = GetUserSettings())
    if (settings->IsFullScreen()) settings->ToggleFullScreen();
}

TEST_F(GameRun, StartsOnTheMainMenuWithItsPictureAndTextAndQuitEndsWithZero) {
  // The butterfly animation around (317, 361) and the Play button's label.
  std::vector<uint32_t> butterfly(160 * 120), label(200 * 50);
  bool captured = false, clicked = false;
  std::string firstScreen;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    if (firstScreen.empty() && !TopName().empty() && TopName() != "thegame") firstScreen = TopName();
    if (captured && !clicked) clicked = Click("quit");
  };
  gDriver.onRender = [&](int) {
    if (captured || TopName() != "mainmenu" || !MenuPlayer::MenuReady()) return;
    sys::gfx::Device* device = GetGraphicsDevice();
    ASSERT_NE(device, nullptr);
    device->ReadBackBuffer(257, 301, 160, 120, butterfly.data(), 160);
    device->ReadBackBuffer(560, 160, 200, 50, label.data(), 200);
    captured = true;
  };
  EXPECT_EQ(Run(), 0) << "Quit ends the program";
  EXPECT_EQ(firstScreen, "mainmenu");
  ASSERT_TRUE(captured);
  EXPECT_TRUE(clicked);
  std::set<uint32_t> colours(butterfly.begin(), butterfly.end());
  EXPECT_GT(colours.size(), 3u) << "the butterfly is drawn";
  int lit = 0;
  for (uint32_t pixel : label) lit += ((pixel >> 16) & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) > 0xC0 && (pixel & 0xFF) > 0xC0;
  EXPECT_GT(lit, 30) << "the button's label is drawn";
  const std::string log = Log();
  EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

TEST_F(GameRun, LosingTheFocusFreezesTheTopScreensClockUntilItComesBack) {
  int phase = 1, at = 0;
  bool pausedWhileAway = false, runningAgain = false;
  MenuPlayer menu;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    SdlInput input(WindowId());
    if (phase == 1 && menu.Step()) return;
    if (phase == 1 && TopName() == "comicstrip") {
      input.Window(SDL_WINDOWEVENT_FOCUS_LOST);
      phase = 2;
      at = n;
    } else if (phase == 2 && n == at + 5) {
      pausedWhileAway = Top()->GetClock()->IsPaused();
      input.Window(SDL_WINDOWEVENT_FOCUS_GAINED);
      phase = 3;
    } else if (phase == 3 && n == at + 10) {
      runningAgain = !Top()->GetClock()->IsPaused();
      TPlatform::GetInstance()->Quit(0);
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(phase, 3);
  EXPECT_TRUE(pausedWhileAway);
  EXPECT_TRUE(runningAgain);
}

// Plays on from the main menu: the stand-in screens get one click each
// ("win" or "solve"); the real screens are played as a player would, once they
// have faded in: the bot plays every hidden-object visit to its win by its
// clicks alone (listed objects, carried items on their hotspots, the scene
// puzzles' stand-ins solved) and clicks the win dialog's OK; the visits'
// start, story and reward dialogs are closed with their OK, and the cave's
// tutorial question is declined with its No, as a player who knows the game
// would, its last page clicked away, or accepted and followed step by step;
// a cut-scene is clicked through shot by shot, the map opens its first open
// location in the order of the stage table (or goes on through its continue
// button, clicked where its mask lies), the first map with several locations opens the encyclopedia (one
// page turned) and the reward screen before. The walk ends on the closing
// map that offers no location, or once stopAt's screen is up. Restarts after
// the stages in restartAfter: once the next screen is up, the run ends, and
// the next run must come back to that stage.
struct StoryWalk {
  std::vector<int> visited;  // stages whose screens were played, in order
  std::set<int> maps;
  std::set<int> restartAfter;
  std::vector<std::string> failures;
  int pendingRestart = -1;  // the stage to come back to after the restart
  int lastFinished = -1;
  int lastFinishedKind = -1;
  bool finished = false;
  int handledSerial = -1;
  int lastAction = -100;  // the update of the last click on a real screen
  int comicClicks = 0;
  int comics = 0;
  HOBot bot{[](const TPoint& at) { ClickAt(at.x, at.y); }};
  bool acceptTutorial = false;
  int stopAt = -1;  // a stage whose screen ends the walk
  std::vector<int> scenes;  // stages played in the real hidden-object screen
  std::vector<int> won;     // visits that ended won
  int puzzlesSolved = 0;    // scene and navigation puzzles, the tutorial's included
  std::vector<int> puzzleStages;  // stand-in visits whose puzzles were solved
  std::vector<int> miniGames;     // stages played on their real mini-game screens
  // The stand-in visit whose puzzles are being played, what is left of them
  // and the one open now.
  int puzzleStage = -1;
  std::vector<StoryPuzzle> puzzlesLeft;
  bool puzzleOpen = false;
  StoryPuzzle openPuzzle{-1, -1};
  int wonSerial = -1;
  // The stages, in order, whose first puzzle or whose mini-game the player
  // leaves through the pause for the main menu; the game then ends, and the
  // next run reopens the screen.
  std::vector<int> quitAt;
  int quitPhase = 0;  // 1 pause asked for, 2 main menu asked for
  int quits = 0;      // quits that ended at the main menu
  PuzzlePointer pointer = SdlPointer();
  bool encyclopediaSeen = false;
  bool encyclopediaTurned = false;
  bool rewardsSeen = false;
  int idleSteps = 0;  // real-screen steps of a visit with nothing to do

  MenuPlayer menu;

  void Step(int update) {
    if (quitPhase == 2 && TopName() == "mainmenu") {
      quitPhase = 0;
      quitAt.erase(quitAt.begin());
      ++quits;
      TPlatform::GetInstance()->Quit(0);
      return;
    }
    if (menu.Step()) return;
    TModalWindow* top = Top();
    // Between two stages only the game window, or the root screen, is up.
    if (!top || !top->GetParent()) return;
    const std::string name = TopName();
    if (name == "thegame") return;
    if (top->GetSerial() != handledSerial) {
      handledSerial = top->GetSerial();
      if (!NewScreen(name)) return;
    }
    // The last click is still on its way; a visit takes its clicks at once.
    if (update - lastAction < (FindInTop("hogamewindow") || TopPuzzle() || TopMiniGame() ? 3 : 20)) return;
    if (PlayRealScreen(update)) lastAction = update;
  }

  // The stage bookkeeping when a screen comes up; false when the run ends.
  bool NewScreen(const std::string& name) {
    C_PlayerProgress* progress = GetPlayerProgress();
    // The encyclopedia and the reward screen lie above the map, no stage of their own.
    if (FindInTop("encyclopediawindow") || FindInTop("menurewardwindow")) return true;
    // The dialogs lie above the visit, and the visit is up again once they close.
    if (FindInTop("windialogok") || FindInTop("ingamedialogok") || FindInTop("hotspotdialogok") ||
        FindInTop("tutorialno") || TopPuzzle() || FindInTop("mghelpdialog") ||
        FindInTop("okdialog") || FindInTop("failsuccessdialog") || FindInTop("eyewindow") ||
        (quitPhase == 1 && FindInTop("paused")))
      return true;
    // A mini-game is up again once its dialogs close.
    if (TopMiniGame() && !visited.empty() && visited.back() == progress->GetCurrentStageIndex() && pendingRestart == -1)
      return true;
    // A stand-in visit is up again between its puzzles.
    if (name == "hogame" && puzzleStage != -1 && puzzleStage == progress->GetCurrentStageIndex()) return true;
    if (FindInTop("hogamewindow") && !visited.empty() && visited.back() == progress->GetCurrentStageIndex() &&
        pendingRestart == -1 && !scenes.empty() && scenes.back() == visited.back())
      return true;
    const int stage = progress->GetCurrentStageIndex();
    if (lastFinished != -1 && !scenes.empty() && scenes.back() == lastFinished &&
        progress->GetStageProgress(lastFinished).done && (won.empty() || won.back() != lastFinished))
      won.push_back(lastFinished);
    if (stage == stopAt) {
      finished = true;
      TPlatform::GetInstance()->Quit(0);
      return false;
    }
    if (lastFinished != -1) {
      // The stage before ended with a save when it was a visit or a mini-game.
      const int kind = lastFinishedKind;
      if (IsSceneStageKind(kind) || IsMiniGameStageKind(kind)) {
        const int stored = GetUserSettings()->GetPrefs()->GetInt("actualidx", -1, kPrefsCurrentUser);
        if (stored != lastFinished)
          failures.push_back("stage " + std::to_string(lastFinished) + " saved as " + std::to_string(stored));
      }
      if (restartAfter.erase(lastFinished)) {
        pendingRestart = lastFinished;
        lastFinished = -1;
        TPlatform::GetInstance()->Quit(0);
        return false;
      }
    }
    if (pendingRestart != -1) {
      if (stage != pendingRestart)
        failures.push_back("restarted at " + std::to_string(stage) + ", saved at " + std::to_string(pendingRestart));
      pendingRestart = -1;
      visited.pop_back();  // it opens again, as resumed
      if (!scenes.empty() && scenes.back() == stage) scenes.pop_back();
      if (!miniGames.empty() && miniGames.back() == stage) miniGames.pop_back();
    }
    const int kind = progress->GetStageKind();
    if (name == "selectionmap") {
      maps.insert(stage);
      lastFinished = -1;
      return true;
    }
    visited.push_back(stage);
    lastFinished = stage;
    lastFinishedKind = kind;
    if (name == "comicstrip") {
      ++comics;
      comicClicks = 0;
      return true;
    }
    if (FindInTop("hogamewindow")) {
      scenes.push_back(stage);
      return true;
    }
    if (TopMiniGame()) {
      miniGames.push_back(stage);
      return true;
    }
    if (name == "hogame") {
      const auto puzzles = kStandInVisitPuzzles.find(stage);
      if (puzzles != kStandInVisitPuzzles.end()) {
        // Its story's puzzles first, then the win.
        puzzleStage = stage;
        puzzlesLeft = puzzles->second;
        return true;
      }
    }
    const char* button = name == "hogame" ? "win" : "solve";
    if (!Click(button)) failures.push_back("no button " + std::string(button) + " on " + name);
    return true;
  }

  // The puzzles of a stand-in visit, one after the other, each opened as its
  // scene's launch opens it; then the visit's win.
  bool PlayStandInVisitPuzzles() {
    C_PlayerProgress* progress = GetPlayerProgress();
    if (puzzleOpen) {
      puzzleOpen = false;
      const int32_t number = progress->GetScenePuzzleIndex();
      const int32_t code = progress->GetNavPuzzleCode();
      const NavPuzzleLaunch* launch = FindNavPuzzle(openPuzzle.navCode);
      const bool solved = openPuzzle.navCode == -1 ? number == -1 : launch && code == launch->solvedCode;
      if (!solved) {
        failures.push_back("a puzzle of stage " + std::to_string(puzzleStage) + " ended unsolved (" +
                           std::to_string(number) + ", " + std::to_string(code) + ")");
      } else {
        ++puzzlesSolved;
      }
    }
    if (puzzlesLeft.empty()) {
      puzzleStages.push_back(puzzleStage);
      puzzleStage = -1;
      return Click("win");
    }
    // As a scene does: only while the screen script waits for a message, so
    // the opening is not queued behind the close of the puzzle before.
    const auto* lua = dynamic_cast<const TWindowScript*>(TWindowManager::Instance()->GetScript());
    if (lua && lua->IsSuspended() && lua->GetWaitState() != TWindowScript::kWaiting) return false;
    openPuzzle = puzzlesLeft.front();
    puzzlesLeft.erase(puzzlesLeft.begin());
    const char* script = nullptr;
    if (openPuzzle.navCode != -1) {
      const NavPuzzleLaunch* launch = FindNavPuzzle(openPuzzle.navCode);
      progress->SetNavPuzzleCode(openPuzzle.navCode);
      script = launch ? launch->board->script : nullptr;
    } else {
      const ScenePuzzleLaunch* launch = FindScenePuzzle(openPuzzle.number);
      progress->SetScenePuzzleIndex(openPuzzle.number);
      script = launch ? launch->script : nullptr;
    }
    if (!script) {
      failures.push_back("no puzzle to open for stage " + std::to_string(puzzleStage));
      return true;
    }
    puzzleOpen = true;
    TWindowManager::Instance()->RunScriptInWindow(Top(), TString::Format("DoModal('%s')", script));
    return true;
  }

  // Whether the player leaves the screen in play here; he then asks for the pause.
  bool QuitsHere() {
    if (quitPhase != 0 || quitAt.empty() || quitAt.front() != GetPlayerProgress()->GetCurrentStageIndex()) return false;
    quitPhase = 1;
    return true;
  }

  // One action on a puzzle screen or its dialogs; false when there is none.
  bool PlayPuzzle() {
    if (FindInTop("mghelpdialog")) return Click("close");
    if (FindInTop("okdialog")) return Click("ok");
    C_PuzzleFrame* puzzle = TopPuzzle();
    if (!puzzle) return false;
    // A scene's own puzzle counts once it is won.
    if (puzzle->GetState() == C_PuzzleFrame::kStateWon && puzzleStage == -1 && Top()->GetSerial() != wonSerial) {
      wonSerial = Top()->GetSerial();
      ++puzzlesSolved;
    }
    if (!puzzle->IsPlaying()) return false;
    if (QuitsHere()) return Click("mg_menubutton");
    if (PuzzleBotStep(*puzzle, pointer)) return true;
    if (++idleSteps > 200) {
      failures.push_back("the puzzle bot is stuck in stage " + std::to_string(GetPlayerProgress()->GetCurrentStageIndex()));
      idleSteps = 0;
    }
    return false;
  }

  // One bot action on a mini-game in play; the game may wait for its replay,
  // its flight or its fade meanwhile.
  bool PlayMiniGame(C_MiniGame& game) {
    if (game.GetState() == C_MiniGame::kMGStatePlay && QuitsHere()) return Click("mg_menubutton");
    if (MiniGameBotStep(game, pointer)) {
      idleSteps = 0;
      return true;
    }
    if (game.GetState() == C_MiniGame::kMGStatePlay && ++idleSteps > 400) {
      failures.push_back("the mini-game bot is stuck in stage " + std::to_string(GetPlayerProgress()->GetCurrentStageIndex()));
      idleSteps = 0;
    }
    return false;
  }

  // One action on the real screen on top once it is idle; true when it acted.
  bool PlayRealScreen(int update) {
    if (auto* map = As<C_SelectionMap>(FindInTop("selectionmapwindow"))) return PlayMap(*map);
    if (auto* scene = As<C_HOLogic>(FindInTop("hogamewindow"))) {
      if (HOBot::IsItemFlying()) return false;
      if (scene->IsTutorialActive()) return bot.TutorialStep(*scene);
      if (scene->GetState() != C_HOLogic::kStatePlaying || scene->IsFinishPending()) return false;
      if (bot.PlayStep(*scene)) return true;
      if (!bot.failures.empty()) {
        failures.insert(failures.end(), bot.failures.begin(), bot.failures.end());
        bot.failures.clear();
      }
      // Nothing left to click: the last finds fade and the win follows, or
      // the visit cannot be won.
      if (++idleSteps > 50) {
        failures.push_back("the bot is stuck in stage " + std::to_string(GetPlayerProgress()->GetCurrentStageIndex()));
        idleSteps = 0;
        GetUserSettings()->SetTester(true);
        SdlInput(WindowId()).Press(SDL_SCANCODE_Q);
        return true;
      }
      return false;
    }
    // A mini-game's result is read and closed; its help is closed as a puzzle's.
    if (FindInTop("failsuccessdialog")) return Click("failsuccessok");
    if (C_MiniGame* game = TopMiniGame()) return PlayMiniGame(*game);
    if (FindInTop("mghelpdialog") || FindInTop("okdialog") || TopPuzzle()) {
      const bool acted = PlayPuzzle();
      // A solved puzzle counts once it has gone: the scene's own at its
      // return, a stand-in visit's when the visit is up again.
      if (acted) idleSteps = 0;
      return acted;
    }
    idleSteps = 0;
    if (quitPhase == 1 && FindInTop("paused")) {
      quitPhase = 2;
      return Click("menu");
    }
    if (puzzleStage != -1 && TopName() == "hogame") return PlayStandInVisitPuzzles();
    if (FindInTop("windialogok")) return Click("windialogok");
    // A close-up closes at a click anywhere in it.
    if (FindInTop("eyewindow")) {
      ClickAt(400, 300);
      return true;
    }
    // A start, reward or story dialog is read and closed; the tutorial is
    // declined, and its last page, which still shows, is clicked away.
    if (FindInTop("ingamedialogok")) return Click("ingamedialogok");
    if (FindInTop("hotspotdialogok")) return Click("hotspotdialogok");
    if (FindInTop("tutorialno")) return Click(acceptTutorial ? "tutorialyes" : "tutorialno");
    if (auto* comic = As<C_CSLogic>(FindInTop("comicstripwindow"))) {
      if (comic->GetState() != C_CSLogic::kStateIdle) return false;
      // A click anywhere but on the skip button goes on to the next shot.
      if (++comicClicks > 40) failures.push_back("comic of stage " + std::to_string(visited.back()) + " never ends");
      ClickAt(400, 300);
      return true;
    }
    if (auto* book = As<C_Encyclopedia>(FindInTop("encyclopediawindow"))) {
      if (book->GetState() != C_Encyclopedia::kStateIdle) return false;
      if (!encyclopediaTurned) {
        encyclopediaTurned = true;
        return Click("encnext");
      }
      if (book->GetPages().GetCurrentPage() != 1) failures.push_back("the encyclopedia did not turn to page 1");
      return Click("encexit");
    }
    if (auto* rewards = As<C_RewardLogic>(FindInTop("menurewardwindow"))) {
      if (rewards->GetState() != C_RewardLogic::kStateIdle) return false;
      int shown = 0;
      for (const C_ButtonEntity& piece : rewards->GetPieces()) shown += !piece.IsHidden();
      if (shown != GetPlayerProgress()->GetRewardCount()) failures.push_back("reward pieces " + std::to_string(shown));
      return Click("mrexit");
    }
    (void)update;
    return false;
  }

  // A click on a map control at the pixel nearest its middle that its mask
  // owns in the click plane.
  bool ClickControl(const C_ButtonEntity& control) {
    const int left = static_cast<int>(control.GetPosition().x), top = static_cast<int>(control.GetPosition().y);
    const int w = control.GetPictureWidth(), h = control.GetPictureHeight();
    long best = -1;
    TPoint at;
    for (int y = std::max(top, 0); y < std::min(top + h, 600); ++y)
      for (int x = std::max(left, 0); x < std::min(left + w, 800); ++x) {
        if (GetClickId(TPoint(x, y)) != (control.GetId() & 0xFF)) continue;
        const long d = long(2 * x - 2 * left - w) * (2 * x - 2 * left - w) + long(2 * y - 2 * top - h) * (2 * y - 2 * top - h);
        if (best == -1 || d < best) {
          best = d;
          at = TPoint(x, y);
        }
      }
    if (best == -1) {
      failures.push_back("no pixel of map control " + std::to_string(control.GetId()));
      return false;
    }
    ClickAt(at.x, at.y);
    return true;
  }

  bool PlayMap(C_SelectionMap& map) {
    if (map.GetState() != C_SelectionMap::kStateIdle) return false;
    const C_SelectionMapState& state = map.GetMapState();
    if (state.IsFinalStep()) {
      finished = true;
      C_PlayerProgress* progress = GetPlayerProgress();
      for (int row = 0; row < kEncyclopediaFlags; ++row)
        if (!progress->IsEncyclopediaEntryUnlocked(row)) failures.push_back("entry " + std::to_string(row));
      TPlatform::GetInstance()->Quit(0);
      return true;
    }
    if (!state.HasSeveralLocations()) {
      if (state.GetContinueLocation() == -1) failures.push_back("a map of one location without one");
      return ClickControl(map.GetContinueButton());
    }
    if (!encyclopediaSeen) {
      encyclopediaSeen = true;
      return ClickControl(map.GetEncyclopediaHighlight());
    }
    if (!rewardsSeen) {
      rewardsSeen = true;
      return ClickControl(map.GetJewelryBag());
    }
    const C_PlayerProgress& progress = *GetPlayerProgress();
    for (int i = 0; i < kStageCount; ++i) {
      const StageRecord& stage = gStageTable[i];
      if (stage.step != progress.GetCurrentStep() || stage.mapLocation == -1) continue;
      for (const MapLocationState& location : state.GetLocations())
        if (location.id == stage.mapLocation && !location.hidden && location.state != MapLocationState::kDone) {
          ClickAt(static_cast<int>(location.position.x), static_cast<int>(location.position.y));
          return true;
        }
    }
    failures.push_back("a map without an open location");
    return true;
  }
};

TEST_F(GameRun, TheWholeStoryPlaysThroughTheMapCutScenesEncyclopediaAndRewards) {
  StoryWalk walk;
  walk.restartAfter = {4, 28, 60, 72};
  walk.quitAt = {7, 39};
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    walk.Step(n);
  };
  int runs = 0;
  while (!walk.finished && runs < 8) {
    walk.handledSerial = -1;
    walk.lastAction = -100;
    const int ended = Run();
    ASSERT_EQ(ended, 0) << gDriver.stuck << "; " << ::testing::PrintToString(walk.failures);
    ++runs;
  }
  EXPECT_TRUE(walk.finished);
  EXPECT_EQ(runs, 7) << "four restarts, and one after each quit: inside the forge's puzzle and the mikado";
  EXPECT_EQ(walk.quits, 2);
  EXPECT_TRUE(walk.restartAfter.empty());
  EXPECT_EQ(walk.failures, std::vector<std::string>{});
  std::vector<int> expected;
  for (int i = 1; i < kStageCount; ++i)
    if (gStageTable[i].kind != kStageSelectionMap) expected.push_back(i);
  EXPECT_EQ(walk.visited, expected) << "every stage but the menu and the maps, once each and in order";
  EXPECT_TRUE(walk.maps.count(93)) << "the story ends on the closing map";
  EXPECT_EQ(walk.comics, 9) << "every comic played to its end";
  EXPECT_EQ(walk.scenes, (std::vector<int>{2,  4,  7,  9,  13, 15, 20, 21, 23, 24, 26, 27, 28, 29, 33, 34, 36, 38, 41, 42, 43,
                                           44, 45, 47, 48, 50, 54, 56, 57, 60, 61, 62, 65, 66, 67, 78, 87, 88, 90}))
      << "the visits of the thirteen locations with tables open the real screen";
  EXPECT_EQ(walk.won, walk.scenes) << "the bot won every visit";
  EXPECT_EQ(walk.puzzleStages, (std::vector<int>{76, 82})) << "the stand-in visits' puzzles were solved";
  EXPECT_EQ(walk.puzzlesSolved, 17)
      << "the real visits' fifteen puzzles (the cave's, two forges', the palace hall's three boards and inlay, the "
         "palace garden's inlay, the clearing's mahjong, the temple gate's four boards, the galleon's spin, the port's "
         "board) and two of the stand-in visits";
  EXPECT_EQ(walk.miniGames, (std::vector<int>{11, 17, 22, 30, 35, 37, 39, 49, 51, 55, 58, 63, 72, 74, 84, 89, 91}))
      << "every mini-game stage played to its win on its screen";
  EXPECT_EQ(walk.bot.failures, std::vector<std::string>{});
  EXPECT_TRUE(walk.encyclopediaTurned);
  EXPECT_TRUE(walk.rewardsSeen);
  const std::string log = Log();
  EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
}

// A new player's first stretch, stages 1 to 8, by clicks alone: the
// opening comic, the cave's first visit with the tutorial followed step by
// step (its own puzzle and the crate's), the garden, the second comic and the
// first forge with its drawer's puzzle; every visit is won and pays its gems
// and its encyclopedia entry. A player who declines the tutorial goes the
// same way.
TEST_F(GameRun, ANewPlayerWinsTheFirstStretchByClicksWithOrWithoutTheTutorial) {
  for (bool tutorial : {true, false}) {
    SCOPED_TRACE(tutorial ? "tutorial followed" : "tutorial declined");
    std::filesystem::remove_all(mTemp.Path() / "data");
    std::filesystem::create_directories(mTemp.Path() / "data");
    StoryWalk walk;
    walk.acceptTutorial = tutorial;
    walk.stopAt = 9;
    int entriesBefore = -1;
    bool checked = false;
    // The progress as the forge's map leaves it, read before the game ends.
    const auto check = [&] {
      checked = true;
      C_PlayerProgress* progress = GetPlayerProgress();
      ASSERT_NE(progress, nullptr);
      int entries = 0;
      for (int row = 0; row < kEncyclopediaFlags; ++row) entries += progress->IsEncyclopediaEntryUnlocked(row);
      std::set<int> unlocking;
      for (int stage : walk.won)
        if (gStageTable[stage].unlockEntry != -1) unlocking.insert(gStageTable[stage].unlockEntry);
      EXPECT_EQ(unlocking.size(), 2u) << "the cave and the forge unlock an entry each";
      EXPECT_EQ(entries - entriesBefore, static_cast<int>(unlocking.size()));
      int32_t totalGems = 0, foundGems = 0;
      progress->GetGemCounts(totalGems, foundGems);
      EXPECT_GT(walk.bot.gems, 0);
      EXPECT_EQ(foundGems, walk.bot.gems) << "every gem clicked is counted";
      for (int stage : walk.scenes) {
        const StageRecord& record = gStageTable[stage];
        const StageProgress& visit = progress->GetStageProgress(stage);
        for (int r = 0; r < record.elementCount; ++r)
          if (record.elements[r].kind == kElemGem) {
            EXPECT_FALSE(IsElementVisibleAtBuild(record.elements[r], visit.elementStates[record.elements[r].id]))
                << "gem " << record.elements[r].id << " of stage " << stage << " is left";
          }
      }
    };
    gDriver.onUpdate = [&](int n) {
      if (n == 1) UseAWindow();
      if (entriesBefore == -1 && GetPlayerProgress()) {
        entriesBefore = 0;
        for (int row = 0; row < kEncyclopediaFlags; ++row)
          entriesBefore += GetPlayerProgress()->IsEncyclopediaEntryUnlocked(row);
      }
      walk.Step(n);
      if (walk.finished && !checked) check();
    };
    ASSERT_EQ(Run(), 0) << gDriver.stuck;
    EXPECT_TRUE(walk.finished);
    EXPECT_TRUE(checked);
    EXPECT_EQ(walk.failures, std::vector<std::string>{});
    EXPECT_EQ(walk.bot.failures, std::vector<std::string>{});
    EXPECT_EQ(walk.visited, (std::vector<int>{1, 2, 4, 6, 7}));
    EXPECT_EQ(walk.scenes, (std::vector<int>{2, 4, 7}));
    EXPECT_EQ(walk.won, walk.scenes) << "every visit is won";
    // The key on the crate opens the cave's puzzle (the tutorial opens it
    // itself), and the ornaments the forge's drawer.
    EXPECT_EQ(walk.puzzlesSolved, 2);
    const std::string log = Log();
    EXPECT_EQ(log.find("Lua Error"), std::string::npos) << log;
  }
}

}  // namespace
