// The game itself, run in the test process on the build's data folder with
// its own callbacks, headless: the first screen drawn, Quit, focus, and the
// whole story played by the story bot through the real screens, with the
// engine restarted at a few points and the profile loaded back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/platform/platform.h"
#include "core/prefs/prefsdb.h"
#include "core/render/texture.h"
#include "core/widgets/image.h"
#include "core/widgets/button.h"
#include "core/windows/modalwindow.h"
#include "game/content/names/contentnames.h"
#include "game/content/tables.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/scenevisibility.h"
#include "game/minigames/findminigame.h"
#include "game/shell/screens/selectionmap.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
#include "support/faultyfiles.h"
#include "support/readfile.h"
#include "support/screenshot.h"
#include "support/sdlinput.h"
#include "support/tempdir.h"
#include "system/gfx/device.h"
#include "platform/gfxdevicehooks.h"
#include "platform/platformdata.h"
#include "system/app/picturefit.h"
#include "tests/game/shell/gamerunfixture.h"
#include "tests/game/shell/hintpresser.h"
#include "tests/game/shell/storywalk.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSanitizerFrameFactor = 4;
#else
constexpr int kSanitizerFrameFactor = 1;
#endif

using namespace storywalk;

// The runs that read no pixel draw a frame a second: every screen's draw
// still runs, and what the game does is the same drawn or not.
constexpr int kDrawnEvery = 60;

uint32_t WindowId() { return SDL_GetWindowID(GetPlatformData()->GetFramework().Window().Handle()); }

// The last count lines of a text.
std::string LastLines(const std::string& text, int count) {
  size_t at = text.size();
  while (at > 0 && count > 0)
    if (text[--at] == '\n' && at + 1 < text.size()) --count;
  return text.substr(count > 0 ? 0 : at + 1);
}

class GameRun : public GameRunFixture {
 protected:
  // One run of the program's entry, as main does it, on the data folder
  // beside the test ("assets").
  int Run() { return RunGame(); }
};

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

// Runs once, at the first window event: SDL sends it while it makes the window.
int OnFirstWindowEvent(void* data, SDL_Event* event) {
  auto* action = static_cast<std::function<void()>*>(data);
  if (event->type == SDL_WINDOWEVENT && *action) std::exchange(*action, nullptr)();
  return 0;
}

// The main menu's pictures are asked for before the window is made, for the
// loader to read them meanwhile, and they are the menu's own: its images
// show them, and the menu holds every one once the game has let go of them.
TEST_F(GameRun, TheMainMenusPicturesAreAskedForBeforeTheWindowIsMade) {
  const std::vector<std::string> pictures(std::begin(kMainMenuPictures), std::end(kMainMenuPictures));
  std::vector<std::string> askedBeforeWindow, held;
  std::function<void()> inWindow = [&] {
    for (const std::string& name : pictures)
      if (TTexture::Find(TString(name.c_str()))) askedBeforeWindow.push_back(name);
  };
  SDL_AddEventWatch(OnFirstWindowEvent, &inWindow);
  const std::pair<const char*, const char*> kImages[] = {{"background", "graphics/menu_main/menu_background"},
                                                          {"sun", "graphics/menu_main/sun"},
                                                          {"wave", "graphics/menu_main/wave"},
                                                          {"fadebg", "graphics/menu_main/fadebg"}};
  std::vector<std::string> images;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) {
      for (const auto& [window, picture] : kImages) {
        TWindow* found = FindInTop(window);
        auto* image = found && found->IsKindOf(TImage::ClassId()) ? static_cast<TImage*>(found) : nullptr;
        if (image && image->GetTexture() && image->GetTexture() == TTexture::Find(picture)) images.push_back(window);
      }
    }
    if (n < 3) return;
    for (const std::string& name : pictures)
      if (std::shared_ptr<TTexture> picture = TTexture::Find(TString(name.c_str()));
          picture && picture->GetLoadState() == kAssetLoaded)
        held.push_back(name);
    TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run(), 0);
  SDL_DelEventWatch(OnFirstWindowEvent, &inWindow);
  EXPECT_EQ(inWindow, nullptr) << "no window event came while the window was made";
  EXPECT_EQ(askedBeforeWindow, pictures);
  EXPECT_EQ(images, (std::vector<std::string>{"background", "sun", "wave", "fadebg"}));
  EXPECT_EQ(held, pictures);
}

// A player's first start makes its preferences file, its installation row
// and its choice of no profile without waiting for the disk before the first
// frame: they are committed, and synced, once the frame has been shown.
TEST_F(GameRun, AFirstStartWaitsForTheDiskOnlyAfterItsFirstFrame) {
  FaultyFiles files;
  int beforeFirstFrame = -1, afterIt = -1;
  bool fileHoldsThem = false;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) beforeFirstFrame = files.Syncs();
    if (n < 3) return;
    afterIt = files.Syncs();
    fileHoldsThem = TPrefsDB(false).GetString("curuser", "", kPrefsGlobals) == "-1";
    TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(beforeFirstFrame, 0);
  EXPECT_GT(afterIt, 0);
  EXPECT_TRUE(fileHoldsThem);
}

// Where the window shows a point of the game: through the letterbox offset
// and the fit of the back buffer into the window.
sys::app::Point OnWindow(const TPoint& game) {
  TPlatformData* data = GetPlatformData();
  const TPoint offset = data->GetScreenOffset();
  const sys::app::DeviceSettings& back = data->GetFramework().GetDeviceSettings();
  return sys::app::BackBufferToWindow({game.x + offset.x, game.y + offset.y}, data->GetFramework().GetPicture(),
                                      back.width, back.height);
}

TPoint Middle(TWindow* window) {
  const TRect rect = window->GetScreenRect();
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The check box picture of a toggle: left of its label, which takes no
// clicks.
TPoint Box(TWindow* toggle) {
  TWindow* label = toggle->FindChild(toggle->GetName() + "_label", -1);
  if (!label) return Middle(toggle);
  const TRect rect = toggle->GetScreenRect(), text = label->GetScreenRect();
  return {(rect.left + text.left) / 2, (text.top + text.bottom) / 2};
}

// A player's click on a control of the top screen, where the window shows it.
bool ClickOnWindow(const std::string& name, TPoint (*where)(TWindow*) = Middle) {
  TWindow* window = FindInTop(name);
  if (!window) return false;
  const sys::app::Point at = OnWindow(where(window));
  SdlInput input(WindowId());
  input.MoveTo(at.x, at.y);
  input.Button(SDL_BUTTON_LEFT, true);
  input.Button(SDL_BUTTON_LEFT, false);
  return true;
}

// Whether the window shows the game point as the back buffer has it (the
// window holds the frame before; call from a render on a still screen).
bool ShownAsDrawn(const TPoint& game) {
  const sys::app::Size size = GetPlatformData()->GetFramework().Window().ClientSize();
  const Screenshot shown = CaptureWindow(size.width, size.height);
  const sys::app::Point at = OnWindow(game);
  if (at.x < 0 || at.y < 0 || at.x >= shown.width || at.y >= shown.height) return false;
  uint32_t drawn = 0;
  const TPoint offset = GetPlatformData()->GetScreenOffset();
  GetGraphicsDevice()->ReadBackBuffer(game.x + offset.x, game.y + offset.y, 1, 1, &drawn, 1);
  const uint32_t seen = shown.At(at.x, at.y);
  for (int shift : {0, 8, 16})
    if (std::abs(int((seen >> shift) & 0xFF) - int((drawn >> shift) & 0xFF)) > 8) return false;
  return true;
}

bool FullScreenBoxTicked() {
  TWindow* box = FindInTop("fullscreen");
  return box && box->IsKindOf(TButton::ClassId()) && static_cast<TButton*>(box)->GetToggleState();
}

// The player's first start: full screen, whose box in the options says so;
// unticking it gives a window of the game's size, ticking it the whole
// display again, and a window given another size from outside shows the
// game fitted with bars; every click is made where the window shows its
// control.
TEST_F(GameRun, FullScreenAndAResizedWindowShowTheGameAndTakeClicksWhereItIsDrawn) {
  enum Phase { kMenu, kOptions, kUnticked, kTicked, kResized, kClosed, kDone };
  int phase = kMenu, since = 0;
  std::vector<std::string> failures;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) failures.push_back(what + " (phase " + std::to_string(phase) + ")");
  };
  sys::app::Size desktop;
  auto client = [] { return GetPlatformData()->GetFramework().Window().ClientSize(); };
  auto next = [&](int n) {
    ++phase;
    since = n;
  };
  const TPoint menuGround(300, 560), dialogGround(640, 480);  // flat parts, away from edges
  gDriver.maxUpdates = 3000;
  gDriver.onRender = [&](int n) {

    if (n < since + 40) return;  // fades and the pointer's hover are over
    switch (phase) {
      case kMenu:
        if (TopName() != "mainmenu" || !MenuPlayer::MenuReady()) return;
        desktop = GetPlatformData()->GetFramework().Window().DesktopSize();
        expect(GetUserSettings()->IsFullScreen(), "a first start is full screen");
        expect(client().width == desktop.width && client().height == desktop.height, "the window covers the display");
        expect(ShownAsDrawn(menuGround), "the full-screen menu is shown scaled");
        expect(ClickOnWindow("options"), "the menu has its options button");
        next(n);
        break;
      case kOptions:
        if (!FindInTop("fullscreen")) return;
        expect(FullScreenBoxTicked(), "the box says full screen");
        expect(ShownAsDrawn(dialogGround), "the options are shown scaled");
        ClickOnWindow("fullscreen", Box);
        next(n);
        break;
      case kUnticked:
        expect(!GetUserSettings()->IsFullScreen(), "unticked: a window");
        expect(!FullScreenBoxTicked(), "the box says so");
        expect(client().width == 800 && client().height == 600, "of the game's size");
        expect(GetUserSettings()->GetPrefs()->GetInt("fullscreen", 1, kPrefsGlobals) == 0, "and it is kept");
        expect(ShownAsDrawn(dialogGround), "the window shows the options");
        ClickOnWindow("fullscreen", Box);
        next(n);
        break;
      case kTicked:
        expect(GetUserSettings()->IsFullScreen(), "ticked: full screen again");
        expect(FullScreenBoxTicked(), "the box says so");
        expect(client().width == desktop.width && client().height == desktop.height, "over the whole display");
        expect(ShownAsDrawn(dialogGround), "the options are shown scaled again");
        ClickOnWindow("fullscreen", Box);
        next(n);
        break;
      case kResized:
        if (client().width != 1000) {
          expect(!GetUserSettings()->IsFullScreen(), "a window to resize");
          SDL_SetWindowSize(GetPlatformData()->GetFramework().Window().Handle(), 1000, 500);
          since = n;
          return;
        }
        expect(ShownAsDrawn(dialogGround), "the resized window shows the options fitted");
        expect(CaptureWindow(1000, 500).At(60, 250) == 0xFF000000u, "with a bar at the side");
        expect(ClickOnWindow("ok"), "the options have their OK button");
        next(n);
        break;
      case kClosed:
        expect(!FindInTop("fullscreen") && TopName() == "mainmenu", "OK closed the options");
        expect(ShownAsDrawn(menuGround), "the resized window shows the menu fitted");
        TPlatform::GetInstance()->Quit(0);
        next(n);
        break;
      default:
        break;
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(phase, kDone) << "the run ended early";
  EXPECT_EQ(failures, std::vector<std::string>{});
}

TEST_F(GameRun, LosingTheFocusFreezesTheTopScreensClockUntilItComesBack) {
  gDriver.drawEvery = kDrawnEvery;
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

// A stage that ends without a win dialog and leads to the map, left by the
// close button while the map shows, stays finished: after the room's visit
// ended at once with the tester's "q" and its difference game skipped, and
// after the palace hall's visit ended so. Each start comes back to the map.
TEST_F(GameRun, AStageFinishedBeforeTheWindowIsClosedOnTheMapStaysFinished) {
  constexpr int kMap = 19, kHall = 20, kRoom = 21;
  gDriver.drawEvery = kDrawnEvery;
  const int32_t locations[] = {-1, 510, 508, -1};  // run by run: the room, then the hall
  gDriver.options = "options=cheatmode=1";
  int run = 0, last = 0;
  bool closing = false, leftTheMap = false;
  // At each run's first stage screen: the stage, the screen, whether the
  // room's and the hall's visits are done.
  std::vector<std::string> starts, played;
  MenuPlayer menu;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    if (closing || menu.Step()) return;
    TModalWindow* top = Top();
    if (!top || !top->GetParent() || TopName() == "thegame" || n - last < 10) return;
    C_PlayerProgress* progress = GetPlayerProgress();
    const int stage = progress->GetCurrentStageIndex();
    if (static_cast<int>(starts.size()) == run)
      starts.push_back(std::to_string(stage) + " " + TopName() + (progress->GetStageProgress(kRoom).done ? " room" : "") +
                       (progress->GetStageProgress(kHall).done ? " hall" : ""));
    last = n;
    if (run == 0) {
      // A profile whose story stands on the map of the palace hall's step.
      progress->SetCurrentStageIndex(kMap);
      progress->Save(GetUserSettings()->GetCurrentUser());
      TPlatform::GetInstance()->Quit(0);
      closing = true;
      return;
    }
    if (TWindow* window = FindInTop("selectionmapwindow"); window && window->IsKindOf(C_SelectionMap::ClassId())) {
      auto* map = static_cast<C_SelectionMap*>(window);
      if (map->GetState() != C_SelectionMap::kStateIdle) return;
      if (leftTheMap || locations[run] == -1) {
        SdlInput(WindowId()).Window(SDL_WINDOWEVENT_CLOSE);  // the window's close button
        closing = true;
        return;
      }
      for (const MapLocationState& location : map->GetMapState().GetLocations())
        if (location.id == locations[run]) ClickAt(static_cast<int>(location.position.x), static_cast<int>(location.position.y));
      leftTheMap = true;
      return;
    }
    if (FindInTop("ingamedialogok")) {
      Click("ingamedialogok");
    } else if (C_HOLogic* scene = GetHOLogic(); scene && FindInTop("hogamewindow")) {
      if (scene->GetState() != C_HOLogic::kStatePlaying || scene->IsFinishPending()) return;
      played.push_back("visit " + std::to_string(stage));
      SdlInput(WindowId()).Press(SDL_SCANCODE_Q);
    } else if (FindInTop("mghelpdialog")) {
      Click("close");
    } else if (C_MiniGame* game = FindMiniGameIn(Top()); game && game->GetState() == C_MiniGame::kMGStatePlay) {
      played.push_back("skipped " + std::to_string(stage));
      Click("mg_skipbutton");
    }
  };
  for (; run < 4; ++run) {
    closing = leftTheMap = false;
    ASSERT_EQ(Run(), 0) << gDriver.stuck << "\nlog ends:\n" << LastLines(Log(), 40);
    ASSERT_EQ(static_cast<int>(starts.size()), run + 1) << "run " << run << " showed no stage";
  }
  EXPECT_EQ(played, (std::vector<std::string>{"visit 21", "skipped 22", "visit 20"}));
  EXPECT_EQ(starts, (std::vector<std::string>{"1 comicstrip", "19 selectionmap", "19 selectionmap room",
                                              "19 selectionmap room hall"}))
      << "each start after the first comes back to the map, with what was finished before";
  const std::string log = Log();
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
}

// The whole story from a new profile to the closing map by the story bot.
// The window is closed on the screen that follows four stages and the game
// started again, which comes back to that screen; it also ends twice in the middle
// of a visit (the atrium's torch chain and the secret room before its
// candles), and in three puzzles and a mini-game through the pause and the
// main menu: the forge's board, the mikado and the atrium's mahjong board,
// which the next run reopens in its scene. The secret room's third visit
// waits for the atrium's and the garden's items: the bot leaves it for the
// map and comes back.
TEST_F(GameRun, TheWholeStoryPlaysThroughEveryRealScreen) {
  StoryWalk walk;
  gDriver.drawEvery = kDrawnEvery;
  // The longest stretch between two restarts is some twenty stages; a
  // sanitizer build's frames are several times slower and its stretches
  // take more of them.
  gDriver.maxUpdates = 30000 * kSanitizerFrameFactor;
  walk.restartAfter = {4, 28, 60, 72};
  walk.restartInVisit = {{71, 3}, {81, 6}};
  walk.quitAt = {7, 39, 82};
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    walk.Step(n);
  };
  int runs = 0;
  std::string logs;
  while (!walk.finished && runs < 14) {
    walk.BeginRun();
    const int ended = Run();
    logs += Log();
    ASSERT_EQ(ended, 0) << gDriver.stuck << "; " << ::testing::PrintToString(walk.failures) << "\nlog ends:\n"
                        << LastLines(Log(), 60);
    ++runs;
  }
  EXPECT_TRUE(walk.finished);
  EXPECT_EQ(runs, 10) << "four window closes after a stage, two restarts in a visit, and one after each of three quits";
  EXPECT_EQ(walk.quits, 3);
  EXPECT_EQ(walk.midVisitRestarts, 2) << "both visits came back as they were left";
  EXPECT_TRUE(walk.restartAfter.empty());
  EXPECT_TRUE(walk.restartInVisit.empty());
  EXPECT_EQ(walk.failures, std::vector<std::string>{});
  std::vector<int> expected, visits;
  for (int i = 1; i < kStageCount; ++i) {
    if (gStageTable[i].kind != kStageSelectionMap) expected.push_back(i);
    if (IsSceneStageKind(gStageTable[i].kind)) visits.push_back(i);
  }
  EXPECT_EQ(walk.visited, expected) << "every stage but the menu and the maps, in order";
  EXPECT_TRUE(walk.maps.count(93)) << "the story ends on the closing map";
  EXPECT_EQ(walk.comics, 9) << "every comic played to its end";
  EXPECT_EQ(walk.scenes, visits) << "every visit opens the real hidden-object screen";
  std::vector<int> won = walk.won;
  std::sort(won.begin(), won.end());
  EXPECT_EQ(won, visits) << "the bot won every visit";
  EXPECT_EQ(walk.left, std::vector<int>{81}) << "only the secret room waits for another location's items";
  EXPECT_EQ(walk.puzzlesSolved, 17)
      << "the cave's, two forges', the palace hall's three boards and inlay, the palace garden's inlay, the "
         "clearing's mahjong, the temple gate's four boards, the galleon's spin, the port's board, the secret room's "
         "spin and the atrium's mahjong";
  EXPECT_EQ(walk.miniGames, (std::vector<int>{11, 17, 22, 30, 35, 37, 39, 49, 51, 55, 58, 63, 72, 74, 84, 89, 91}))
      << "every mini-game stage played to its win on its screen";
  EXPECT_EQ(walk.bot.failures, std::vector<std::string>{});
  EXPECT_TRUE(walk.encyclopediaTurned());
  EXPECT_TRUE(walk.rewardsSeen());
  // Each entry unlocked by the stage that names it, once.
  std::vector<int> entries, unlocked = walk.unlocked;
  for (int i = 0; i < kStageCount; ++i)
    if (gStageTable[i].unlockEntry != -1) entries.push_back(gStageTable[i].unlockEntry);
  std::sort(entries.begin(), entries.end());
  std::sort(unlocked.begin(), unlocked.end());
  EXPECT_EQ(unlocked, entries);
  // A reward for every threshold the gem counter passed.
  int rewards = 0;
  for (const RewardThreshold& threshold : gRewardThresholds) rewards += walk.shownGemsAtEnd >= threshold.gemsRequired;
  EXPECT_GT(rewards, 0);
  EXPECT_EQ(walk.rewardsAtEnd, rewards) << walk.shownGemsAtEnd << " gems shown";
  // Each bad line once, with what it names.
  for (const char* bad : {"Lua Error", "Missing string for label", "ERROR:"}) {
    std::set<std::string> lines;
    for (size_t at = logs.find(bad); at != std::string::npos; at = logs.find(bad, at + 1))
      lines.insert(logs.substr(at, logs.find('\n', at) - at));
    EXPECT_EQ(lines, std::set<std::string>{}) << bad;
  }
}

// The whole story again, with the hint pressed before every action in every
// visit, in every close-up and in every board and spinning picture, where the
// strip's hint shows: each press shows the player something, a ring around
// what to do next or words saying why there is none (tests/game/shell/
// hintpresser.h).
TEST_F(GameRun, EveryPressOfTheHintThroughTheStoryShowsSomething) {
  StoryWalk walk;
  HintPresser hints;
  walk.hints = &hints;
  gDriver.drawEvery = kDrawnEvery;
  gDriver.maxUpdates = 60000 * kSanitizerFrameFactor;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    walk.Step(n);
  };
  walk.BeginRun();
  ASSERT_EQ(Run(), 0) << gDriver.stuck << "; " << ::testing::PrintToString(walk.failures);
  EXPECT_TRUE(walk.finished);
  EXPECT_EQ(walk.failures, std::vector<std::string>{});
  EXPECT_EQ(walk.bot.failures, std::vector<std::string>{});
  EXPECT_EQ(hints.unanswered, std::vector<std::string>{});
  std::vector<int> visits;
  for (int i = 1; i < kStageCount; ++i)
    if (IsSceneStageKind(gStageTable[i].kind)) visits.push_back(i);
  std::vector<int> won = walk.won;
  std::sort(won.begin(), won.end());
  EXPECT_EQ(won, visits) << "the presses keep no visit from its win";
  // Every kind of answer was given: rings, the three close-ups the story
  // opens (the second forge's plan is only there to look at), the eight
  // boards' and three spinning pictures' notes, and the bubbles while what
  // was found is on its way; that what is left needs another place's things
  // is said only in the secret room, whose third visit waits for them.
  EXPECT_GT(hints.tally.rings, 1000);
  EXPECT_EQ(hints.tally.closeUps, 3);
  EXPECT_EQ(hints.tally.notes, 11);
  EXPECT_GT(hints.tally.reasonStages[kHOHintWaitBubble].size(), 10u);
  EXPECT_EQ(hints.tally.reasonStages[kHOHintLaterBubble], std::set<int>{81});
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
    gDriver.drawEvery = kDrawnEvery;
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
