// Presses through the real event path at a low frame rate: the game run in
// the test process as in GameRun, ten frames a second, and a player who
// presses at once (the pointer moves, the button goes down and up in one
// frame, with no rest for a hover). Every press lands where it is made.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "core/widgets/button.h"
#include "core/windows/modalwindow.h"
#include "game/minigames/colorlogic.h"
#include "game/minigames/findminigame.h"
#include "core/windows/windowmanager.h"
#include "game/shell/screens/credits.h"
#include "game/shell/screens/cslogic.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/rewardlogic.h"
#include "game/shell/screens/selectionmap.h"
#include "game/shell/progress/usersettings.h"
#include "platform/gfxdevicehooks.h"
#include "platform/platformdata.h"
#include "support/readfile.h"
#include "support/screenshot.h"
#include "support/sdlinput.h"
#include "support/tempdir.h"
#include "system/gfx/device.h"
#include "system/os/timer.h"
#include "tests/game/minigames/colorbot.h"
#include "tests/game/shell/gamerunfixture.h"
#include "tests/game/shell/storywalk.h"

namespace {

using namespace storywalk;

constexpr uint32_t kSlowFrameMs = 100;
constexpr int kColourStage = 17;
constexpr int kFirstMapStage = 3;

uint32_t WindowId() { return SDL_GetWindowID(GetPlatformData()->GetFramework().Window().Handle()); }

// A press at once: move, down and up in one frame.
void PressAt(const TPoint& at) {
  SdlInput input(WindowId());
  input.MoveTo(at.x, at.y);
  input.Button(SDL_BUTTON_LEFT, true);
  input.Button(SDL_BUTTON_LEFT, false);
}

class GamePlayer : public GameRunFixture {
 protected:
  // A first run that makes a profile and leaves its story at the stage.
  void MakeProfileAt(int stage) {
    MenuPlayer menu;
    bool closing = false;
    gDriver.onUpdate = [&](int n) {
      if (n == 1) UseAWindow();
      if (closing || menu.Step()) return;
      if (!GetPlayerProgress() || TopName().empty() || TopName() == "thegame") return;
      GetPlayerProgress()->SetCurrentStageIndex(stage);
      GetPlayerProgress()->Save(GetUserSettings()->GetCurrentUser());
      TPlatform::GetInstance()->Quit(0);
      closing = true;
    };
    ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
  }

  // A run at the frame length (0: a sixtieth) that plays through the menu,
  // closes the colour flood's help and hands each update the game once it
  // is on top.
  void PlayColourFlood(uint32_t frameMs, std::function<void(C_MG_ColorLogic&)> onGame) {
    gDriver = storywalk::Driver();
    gDriver.frameMs = frameMs;
    gDriver.drawEvery = 60;
    gDriver.maxUpdates = 6000;
    MenuPlayer menu;
    int closedHelp = -10;
    gDriver.onUpdate = [&](int n) {
      if (n == 1) UseAWindow();
      if (menu.Step()) return;
      if (FindInTop("mghelpdialog")) {
        if (n > closedHelp + 2 && Click("close")) closedHelp = n;
        return;
      }
      if (auto* game = dynamic_cast<C_MG_ColorLogic*>(FindMiniGameIn(Top()))) onGame(*game);
    };
    ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
  }
};

// The colour flood on a slow machine and on a fast one: a player who picks
// a colour at once (the pointer arrives, presses and lets go in one frame)
// two seconds after each pick. Every pick counts at ten frames a second,
// and a move (the flight and the ripple, when the pond takes no pick) lasts
// as long as at sixty.
TEST_F(GamePlayer, EveryQuickPickOfTheColourFloodCountsAtTenFramesASecondAsAtSixty) {
  MakeProfileAt(kColourStage);
  constexpr int kPicks = 5, kPickEveryMs = 2000;
  std::vector<int> moveMs;  // per frame rate: the last move's length
  for (const uint32_t frameMs : {kSlowFrameMs, 0u}) {
    SCOPED_TRACE(frameMs ? "ten frames a second" : "sixty frames a second");
    int picks = 0, counted = 0, steps = C_MG_ColorLogic::kMoves;
    uint32_t pickedAt = 0, stillAt = 0;
    PlayColourFlood(frameMs, [&](C_MG_ColorLogic& game) {
      const uint32_t now = sys::os::Milliseconds();
      if (game.GetStepsLeft() < steps) {
        steps = game.GetStepsLeft();
        ++counted;
      }
      if (picks > 0 && stillAt == 0 && game.GetState() == C_MiniGame::kMGStatePlay) stillAt = now;
      if (picks == 0 && game.GetState() != C_MiniGame::kMGStatePlay) return;
      if (picks > 0 && now - pickedAt < kPickEveryMs) return;
      if (picks == kPicks) {
        TPlatform::GetInstance()->Quit(0);
        return;
      }
      TPoint at;
      if (!ColorButtonPoint(game, picks % 6, at)) return;
      if (stillAt) moveMs.push_back(static_cast<int>(stillAt - pickedAt));
      PressAt(at);
      ++picks;
      pickedAt = now;
      stillAt = 0;
    });
    if (HasFatalFailure()) return;
    EXPECT_EQ(picks, kPicks);
    EXPECT_EQ(counted, kPicks) << "every pick counts";
  }
  ASSERT_EQ(moveMs.size(), 2u * (kPicks - 1));
  for (int ms : moveMs) {
    EXPECT_GT(ms, 1000);
    EXPECT_LT(ms, kPickEveryMs);
  }
  // The slow machine's moves against the fast one's.
  EXPECT_NEAR(moveMs.front(), moveMs.back(), 200);
}

// The colour flood again, with picks faster than the moves (0.6 s apart): a
// pick made while a move runs waits for it and is played as it ends, a later
// one taking its place. So every move plays the last pick made before it
// starts, and the last pick of all is played, at ten frames a second as at
// sixty.
TEST_F(GamePlayer, AColourFloodPickMadeWhileAMoveRunsIsPlayedAsItEndsTheLastOneKept) {
  MakeProfileAt(kColourStage);
  constexpr int kPicks = 5, kPickEveryMs = 600;
  for (const uint32_t frameMs : {kSlowFrameMs, 0u}) {
    SCOPED_TRACE(frameMs ? "ten frames a second" : "sixty frames a second");
    std::vector<int> picked, played;  // buttons; the pick each move played
    int steps = C_MG_ColorLogic::kMoves;
    uint32_t pickedAt = 0;
    PlayColourFlood(frameMs, [&](C_MG_ColorLogic& game) {
      if (game.GetStepsLeft() < steps) {
        steps = game.GetStepsLeft();
        const int latest = static_cast<int>(picked.size()) - 1;
        ASSERT_GE(latest, 0);
        EXPECT_EQ(game.GetFlightButton(), picked.back()) << "a move plays the last pick made";
        EXPECT_TRUE(played.empty() || played.back() < latest) << "a pick plays once";
        played.push_back(latest);
      }
      const uint32_t now = sys::os::Milliseconds();
      if (picked.empty() && game.GetState() != C_MiniGame::kMGStatePlay) return;
      if (static_cast<int>(picked.size()) == kPicks) {
        if (game.GetState() == C_MiniGame::kMGStatePlay && game.GetWaitingPick() < 0)
          TPlatform::GetInstance()->Quit(0);
        return;
      }
      if (!picked.empty() && now - pickedAt < kPickEveryMs) return;
      // Each pick another colour than the one before.
      const int button = static_cast<int>(picked.size()) % 6;
      TPoint at;
      if (!ColorButtonPoint(game, button, at)) return;
      PressAt(at);
      picked.push_back(button);
      pickedAt = now;
    });
    if (HasFatalFailure()) return;
    ASSERT_EQ(static_cast<int>(picked.size()), kPicks);
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), kPicks - 1) << "the last pick is played";
    EXPECT_LT(played.size(), static_cast<size_t>(kPicks)) << "some picks came while another waited";
    EXPECT_EQ(steps, C_MG_ColorLogic::kMoves - static_cast<int>(played.size()));
  }
}

// The credits over the main menu, at ten frames a second: the player leaves
// them and at once presses the menu's Options button where the menu shows it. The press, made
// while the credits fade out, is not theirs: the menu has it as soon as they
// are gone, and the options open.
TEST_F(GamePlayer, APressWhileTheCreditsCloseLandsOnTheMenuUnderThem) {
  gDriver.frameMs = kSlowFrameMs;
  gDriver.drawEvery = 10;
  gDriver.maxUpdates = 3000;
  MenuPlayer menu;
  enum Phase { kMenu, kCredits, kLeaving, kOptions, kDone };
  int phase = kMenu, since = 0;
  bool heldWhileClosing = false;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    if (n < since + 10) return;
    switch (phase) {
      case kMenu:
        if (TopName() == "mainmenu" && MenuPlayer::MenuReady() && Click("credits")) {
          phase = kCredits;
          since = n;
        }
        break;
      case kCredits: {
        auto* credits = dynamic_cast<C_Credits*>(FindInTop("menucreditswindow"));
        if (!credits || credits->GetState() != C_Credits::kStateIdle) return;
        ASSERT_TRUE(Click("creditsexit"));
        phase = kLeaving;
        since = n - 9;  // the next frame
        break;
      }
      case kLeaving: {
        // The credits still show, fading out; the menu lies under them.
        ASSERT_NE(FindInTop("menucreditswindow"), nullptr);
        const auto& stack = TWindowManager::Instance()->GetModalStack();
        ASSERT_GE(stack.size(), 2u);
        TWindow* options = stack[1]->FindChild("options", -1);
        ASSERT_NE(options, nullptr);
        const TRect rect = options->GetScreenRect();
        PressAt(TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        phase = kOptions;
        since = n - 9;
        break;
      }
      case kOptions:
        if (FindInTop("menucreditswindow")) {
          heldWhileClosing = heldWhileClosing || TWindowManager::Instance()->GetHeldEventCount() > 0;
          since = n - 9;
          return;
        }
        if (n > since + 60) {
          ADD_FAILURE() << "the options did not open; top " << TopName();
          TPlatform::GetInstance()->Quit(0);
          phase = kDone;
        }
        if (!FindInTop("fullscreen")) return;
        TPlatform::GetInstance()->Quit(0);
        phase = kDone;
        break;
      default:
        break;
    }
  };
  ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
  EXPECT_EQ(phase, kDone);
  EXPECT_TRUE(heldWhileClosing) << "the press came while the credits faded out";
  EXPECT_EQ(Log().find("ERROR"), std::string::npos) << Log();
}

// The jewellery case over the map, at ten frames a second: the player
// closes it and at once presses the map's encyclopedia. The press, made while
// the case fades out, reaches the map while the map fades in again, and
// counts once it is idle: the encyclopedia opens. The jewellery bag, pressed
// before the case opened, does not show the pointer over it on the way back.
TEST_F(GamePlayer, APressWhileTheJewelleryCloseOpensTheEncyclopediaFromTheMap) {
  MakeProfileAt(kFirstMapStage);
  gDriver.frameMs = kSlowFrameMs;
  gDriver.drawEvery = 10;
  gDriver.maxUpdates = 3000;
  MenuPlayer menu;
  enum Phase { kMenu, kMap, kCase, kBack, kDone };
  int phase = kMenu, since = 0;
  std::optional<TPoint> book;
  bool pressed = false, mapFadedIn = false, staleHover = false;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    if (phase == kMenu && menu.Step()) return;
    if (n < since + 10) return;
    switch (phase) {
      case kMenu:
      case kMap: {
        phase = kMap;
        auto* map = dynamic_cast<C_SelectionMap*>(FindInTop("selectionmapwindow"));
        if (!map || map->GetState() != C_SelectionMap::kStateIdle) return;
        const std::optional<TPoint> bag = PointOnControl(map->GetJewelryBag());
        ASSERT_TRUE(bag) << "the bag owns no pixel of the click plane";
        // The map's plane, while the map is on top.
        book = PointOnControl(map->GetEncyclopediaHighlight());
        ASSERT_TRUE(book) << "the encyclopedia owns no pixel of the click plane";
        PressAt(*bag);
        phase = kCase;
        since = n;
        break;
      }
      case kCase: {
        auto* rewards = dynamic_cast<C_RewardLogic*>(FindInTop("menurewardwindow"));
        if (!rewards || rewards->GetState() != C_RewardLogic::kStateIdle) return;
        ASSERT_TRUE(Click("mrexit"));
        phase = kBack;
        since = n - 9;  // the next frame
        break;
      }
      case kBack: {
        if (FindInTop("menurewardwindow")) {
          if (!pressed) {
            pressed = true;
            // The case still shows, fading out, over the map.
            ASSERT_GT(TWindowManager::Instance()->GetModalStack().size(), 1u);
            PressAt(*book);
          }
          since = n - 9;
          return;
        }
        if (auto* map = dynamic_cast<C_SelectionMap*>(FindInTop("selectionmapwindow"))) {
          if (map->GetState() != C_SelectionMap::kStateIdle) {
            mapFadedIn = true;
            staleHover = staleHover || map->GetJewelryBag().GetState() == C_ButtonEntity::kOver;
          }
        }
        if (FindInTop("encyclopediawindow")) {
          TPlatform::GetInstance()->Quit(0);
          phase = kDone;
        } else if (n > since + 100) {
          ADD_FAILURE() << "the encyclopedia did not open; top " << TopName();
          TPlatform::GetInstance()->Quit(0);
          phase = kDone;
        }
        break;
      }
      default:
        break;
    }
  };
  ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
  EXPECT_EQ(phase, kDone);
  EXPECT_TRUE(mapFadedIn) << "the map did not fade in before it took the press";
  EXPECT_FALSE(staleHover) << "the bag showed the pointer over it after the case closed";
  EXPECT_EQ(Log().find("ERROR"), std::string::npos) << Log();
}

// Alt+Enter while the options are open: the full-screen box says what the
// window now is, each time, and a click on the box after it switches from
// there.
TEST_F(GamePlayer, AltEnterWithTheOptionsOpenTicksTheirFullScreenBoxAsTheWindowGoes) {
  gDriver.drawEvery = 60;
  gDriver.maxUpdates = 3000;
  std::vector<std::string> failures;
  const auto expect = [&](bool ok, const std::string& what) {
    if (!ok) failures.push_back(what);
  };
  const auto ticked = [] {
    TWindow* box = FindInTop("fullscreen");
    return box && box->IsKindOf(TButton::ClassId()) && static_cast<TButton*>(box)->GetToggleState();
  };
  const auto altEnter = [] {
    SdlInput input(WindowId());
    input.KeyDown(SDL_SCANCODE_LALT);
    input.Press(SDL_SCANCODE_RETURN);
    input.KeyUp(SDL_SCANCODE_LALT);
  };
  int step = 0, since = 0;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    if (n < since + 20) return;
    since = n;
    switch (step++) {
      case 0:
        if (TopName() != "mainmenu" || !MenuPlayer::MenuReady() || !Click("options")) step = 0;
        return;
      case 1:
        expect(FindInTop("fullscreen") && !GetUserSettings()->IsFullScreen() && !ticked(), "a window, unticked");
        altEnter();
        return;
      case 2:
        expect(GetUserSettings()->IsFullScreen(), "Alt+Enter: full screen");
        expect(ticked(), "the box ticked with it");
        altEnter();
        return;
      case 3:
        expect(!GetUserSettings()->IsFullScreen(), "Alt+Enter again: a window");
        expect(!ticked(), "the box unticked with it");
        Click("fullscreen");
        return;
      case 4:
        expect(GetUserSettings()->IsFullScreen() && ticked(), "the box clicked: full screen, ticked");
        TPlatform::GetInstance()->Quit(0);
        return;
      default:
        return;
    }
  };
  ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
  EXPECT_EQ(step, 5);
  EXPECT_EQ(failures, std::vector<std::string>{});
}

// The opening comic at ten frames a second: it has faded in, its first shot's
// pictures shown, within a second of its start, as at sixty frames a second.
TEST_F(GamePlayer, ACutSceneShowsItsPicturesWithinASecondAtTenFramesASecond) {
  gDriver.frameMs = kSlowFrameMs;
  gDriver.drawEvery = 10;
  gDriver.maxUpdates = 2000;
  MenuPlayer menu;
  uint32_t started = 0, idleAfter = 0;
  int shownAtIdle = -1;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    if (menu.Step()) return;
    auto* comic = dynamic_cast<C_CSLogic*>(FindInTop("comicstripwindow"));
    if (!comic) return;
    const uint32_t now = sys::os::Milliseconds();
    if (started == 0) started = now;
    if (comic->GetState() != C_CSLogic::kStateIdle) return;
    idleAfter = now - started;
    shownAtIdle = 0;
    for (const CutScenePanel& panel : comic->GetPlayer().GetPanels()) shownAtIdle += !panel.picture.IsHidden();
    TPlatform::GetInstance()->Quit(0);
  };
  ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
  ASSERT_NE(started, 0u) << "the opening comic came";
  EXPECT_GT(idleAfter, 0u);
  EXPECT_LE(idleAfter, 1000u) << "faded in";
  EXPECT_GT(shownAtIdle, 0) << "its pictures shown";
}

// A comic ends in the dark, and the visit after it comes out of the dark:
// the last frame the comic is drawn in is its cover, and so is the first the
// visit is drawn in, so nothing of the visit shows before the comic has gone.
TEST_F(GamePlayer, ACutSceneGoesIntoTheDarkAndTheNextScreenComesOutOfIt) {
  gDriver.drawEvery = 0;
  gDriver.maxUpdates = 3000;
  MenuPlayer menu;
  bool skipped = false;
  double lastOfComic = -1, firstOfVisit = -1;
  // The share of the frame that is dark: the cover, near black, and not a
  // grey one.
  const auto covered = [] {
    const Screenshot shot = CaptureBackBuffer(*GetGraphicsDevice(), 800, 600);
    int dark = 0, all = 0;
    for (int y = 0; y < shot.height; y += 4)
      for (int x = 0; x < shot.width; x += 4, ++all) {
        const uint32_t p = shot.At(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        dark += r <= 24 && g <= 24 && b <= 24;
      }
    return all ? static_cast<double>(dark) / all : 0.0;
  };
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    if (menu.Step()) return;
    auto* comic = dynamic_cast<C_CSLogic*>(FindInTop("comicstripwindow"));
    if (comic && comic->GetState() == C_CSLogic::kStateIdle && !skipped) {
      skipped = Click("skip");
      gDriver.drawEvery = 1;  // every frame from the skip on
    }
    if (firstOfVisit >= 0) TPlatform::GetInstance()->Quit(0);
  };
  gDriver.onRender = [&](int) {
    if (!skipped) return;
    if (TopName() == "comicstrip") lastOfComic = covered();
    else if (TopName() == "hogame" && firstOfVisit < 0) firstOfVisit = covered();
  };
  ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
  ASSERT_TRUE(skipped) << "the opening comic came";
  EXPECT_GT(lastOfComic, 0.95) << "the comic's last frame is its cover";
  EXPECT_GT(firstOfVisit, 0.95) << "the visit's first frame is its cover";
}

}  // namespace
