// The game's picture in a window of another size and in full screen: shown
// fitted and centred with black bars, or in full screen without letterbox
// stretched over the display, and a click at what is drawn reaches the game
// at the game's coordinates.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/render/renderer.h"
#include "enginetestkit.h"
#include "platform/platformdata.h"
#include "support/screenshot.h"
#include "support/sdlinput.h"
#include "system/app/framework.h"
#include "system/app/picturefit.h"

namespace {

constexpr int kShrink = 4;
const TRect kButton(600, 100, 760, 160);

sys::app::Framework& Framework() { return GetPlatformData()->GetFramework(); }

constexpr uint32_t kBackground = 0xFF1A3380, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// Within a step or two in every channel: drivers round 0.1 x 255 either way.
::testing::AssertionResult Near(uint32_t got, uint32_t want) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>(got >> shift & 0xFF), b = static_cast<int>(want >> shift & 0xFF);
    if (a - b > 2 || b - a > 2) return ::testing::AssertionFailure() << std::hex << got << " is not " << want;
  }
  return ::testing::AssertionSuccess();
}

// Flat colours in game coordinates, so that the scaled picture is the same
// on every driver but for the edges.
void DrawPicture(int height = 600) {
  TRenderer* renderer = GetRenderer();
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->BeginDraw());
  renderer->FillRect(TRect(0, 0, 800, height), TColor(0.1f, 0.2f, 0.5f, 1));
  renderer->FillRect(TRect(0, 0, 100, 100), TColor(1, 0, 0, 1));
  renderer->FillRect(TRect(700, height - 100, 800, height), TColor(0, 1, 0, 1));
  renderer->FillRect(TRect(0, height / 2 - 10, 800, height / 2 + 10), TColor(1, 1, 1, 1));
  renderer->FillRect(kButton, TColor(1, 0.85f, 0, 1));
  renderer->EndDraw();
}

class DisplayModeTest : public EngineTest {
 protected:
  // Draws every frame; at frame 4 takes the window's picture and clicks the
  // middle of the button where the window shows it; quits at frame 8.
  void Play(int gameHeight = 600) {
    Record().onRender = [this, gameHeight](int n) {
      DrawPicture(gameHeight);
      if (n != 4) return;
      window = Framework().Window().ClientSize();
      desktop = Framework().Window().DesktopSize();
      shot = CaptureWindow(window.width, window.height);
      picture = Framework().GetPicture();
      backBuffer = {Framework().GetDeviceSettings().width, Framework().GetDeviceSettings().height};
      const TPoint offset = GetPlatformData()->GetScreenOffset();
      const sys::app::Point at = sys::app::BackBufferToWindow(
          {offset.x + (kButton.left + kButton.right) / 2, offset.y + (kButton.top + kButton.bottom) / 2}, picture,
          backBuffer.width, backBuffer.height);
      SdlInput input(SDL_GetWindowID(Framework().Window().Handle()));
      input.MoveTo(at.x, at.y);
      input.Button(SDL_BUTTON_LEFT, true);
      input.Button(SDL_BUTTON_LEFT, false);
    };
    Record().onUpdate = [](int n) {
      if (n == 8) TPlatform::GetInstance()->Quit(0);
    };
    ASSERT_EQ(Run(), 0);
  }

  void ExpectTheClickOnTheButton() {
    int downs = 0;
    for (const TPlatformEvent& event : Record().events) {
      if (event.kind != kEventMouseDown) continue;
      ++downs;
      EXPECT_NEAR(event.x, (kButton.left + kButton.right) / 2, 1);
      EXPECT_NEAR(event.y, (kButton.top + kButton.bottom) / 2, 1);
    }
    EXPECT_EQ(downs, 1);
  }

  sys::app::Size window, desktop, backBuffer;
  Screenshot shot;
  sys::app::PictureRect picture;
};

TEST_F(DisplayModeTest, AResizedWindowShowsTheGameFittedWithBarsAndClicksLandOnWhatIsDrawn) {
  Record().onInit = [] {
    // The offscreen driver keeps a window's surface at the size it was made
    // with: the window is made at the size it is then resized to.
    if (!Framework().CreateWindow("resized", 1000, 500)) return false;
    TPlatform::GetInstance()->SetDisplayMode(800, 600, false, false, 0);
    SDL_SetWindowSize(Framework().Window().Handle(), 1000, 500);
    return true;
  };
  Play();
  EXPECT_EQ(picture, (sys::app::PictureRect{166, 0, 667, 500}));
  ASSERT_EQ(shot.width, 1000);
  EXPECT_EQ(shot.At(80, 250), 0xFF000000u) << "the left bar";
  EXPECT_EQ(shot.At(920, 250), 0xFF000000u) << "the right bar";
  const Screenshot small = Shrink(shot, kShrink);
  EXPECT_TRUE(MatchesExpected(small, QZ_TEST_SOURCE_DIR "/expected/resizedwindow.png",
                              {24, small.width * small.height / 100}));
  ExpectTheClickOnTheButton();
}

// A window manager reads from the window whether it may resize and maximise
// it: never, as made, in full screen and back in a window of the game's size.
TEST_F(DisplayModeTest, TheWindowCanNeitherBeResizedNorMaximisedAlsoAfterFullScreen) {
  std::vector<bool> resizable, fullScreen;
  std::vector<sys::app::Size> sizes;
  Record().onInit = [] {
    TPlatform::GetInstance()->SetDisplayMode(800, 600, false, false, 0);
    return true;
  };
  Record().onUpdate = [&](int n) {
    resizable.push_back((SDL_GetWindowFlags(Framework().Window().Handle()) & SDL_WINDOW_RESIZABLE) != 0);
    fullScreen.push_back(Framework().IsFullScreen());
    sizes.push_back(Framework().Window().ClientSize());
    if (n == 1) TPlatform::GetInstance()->SetFullScreen(true);
    if (n == 2) TPlatform::GetInstance()->SetFullScreen(false);
    if (n == 3) TPlatform::GetInstance()->Quit(0);
  };
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(fullScreen, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(resizable, (std::vector<bool>{false, false, false})) << "made, in full screen, back in a window";
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0].width, 800);
  EXPECT_EQ(sizes[0].height, 600);
  EXPECT_EQ(sizes[2].width, 800) << "back in a window of the game's size";
  EXPECT_EQ(sizes[2].height, 600);
}

TEST_F(DisplayModeTest, FullScreenFillsTheDisplayAndClicksLandOnWhatIsDrawn) {
  Record().onInit = [] {
    TPlatform::GetInstance()->SetDisplayMode(800, 600, true, true, 0);
    return true;
  };
  Play();
  EXPECT_EQ(window.width, desktop.width) << "the window covers the display";
  EXPECT_EQ(window.height, desktop.height);
  ASSERT_EQ(window.width * 3, window.height * 4) << "the expected picture is of a 4:3 display";
  EXPECT_EQ(picture, (sys::app::PictureRect{0, 0, window.width, window.height}));
  const Screenshot small = Shrink(shot, kShrink * window.width / 800);
  EXPECT_TRUE(MatchesExpected(small, QZ_TEST_SOURCE_DIR "/expected/fullscreen.png",
                              {24, small.width * small.height / 100}));
  ExpectTheClickOnTheButton();
}

// A game whose picture is not of the display's aspect (800 x 400 on a 4:3
// display) in full screen: without letterbox its own mode fills the display,
// stretched, as a display mode of the game's size shows it; with letterbox
// the back buffer is widened to the display's aspect and the game keeps its
// own, centred between bars.
TEST_F(DisplayModeTest, FullScreenStretchesTheGameWithoutLetterboxAndKeepsItsAspectWithIt) {
  for (const bool letterbox : {false, true}) {
    SCOPED_TRACE(letterbox ? "letterbox" : "no letterbox");
    Record() = {};
    Record().onInit = [letterbox] {
      TPlatform::GetInstance()->SetDisplayMode(800, 400, true, letterbox, 0);
      return true;
    };
    Play(400);
    ASSERT_EQ(window.width * 3, window.height * 4) << "the cases are worked out for a 4:3 display";
    ASSERT_EQ(shot.width, window.width);
    EXPECT_EQ(picture, (sys::app::PictureRect{0, 0, window.width, window.height}));
    const int w = window.width, h = window.height;
    if (!letterbox) {
      EXPECT_EQ(backBuffer.width, 800);
      EXPECT_EQ(backBuffer.height, 400);
      // Game (0, 0)-(100, 100): display (0, 0)-(w/8, h/4); (700, 300)-(800, 400): from (7w/8, 3h/4).
      EXPECT_EQ(shot.At(w / 16, h / 50), kRed) << "the game's corner at the display's";
      EXPECT_EQ(shot.At(w / 16, h * 7 / 32), kRed) << "the red square stretched down";
      EXPECT_TRUE(Near(shot.At(w / 2, h / 50), kBackground)) << "no bar above";
      EXPECT_TRUE(Near(shot.At(w / 2, h * 49 / 50), kBackground)) << "no bar below";
      EXPECT_EQ(shot.At(w * 15 / 16, h * 49 / 50), kGreen) << "the game's far corner at the display's";
    } else {
      EXPECT_EQ(backBuffer.width, 800);
      EXPECT_EQ(backBuffer.height, 600) << "widened to the display's aspect";
      // The game's rows in back-buffer rows 100-500: display rows h/6 to 5h/6;
      // its red square (0, h/6)-(w/8, h/3), its green one (7w/8, 2h/3)-(w, 5h/6).
      EXPECT_EQ(shot.At(w / 2, h / 12), 0xFF000000u) << "the bar above";
      EXPECT_EQ(shot.At(w / 2, h * 11 / 12), 0xFF000000u) << "the bar below";
      EXPECT_EQ(shot.At(w / 16, h / 4), kRed) << "the game's corner below the bar";
      EXPECT_TRUE(Near(shot.At(w / 16, h * 3 / 8), kBackground)) << "the red square keeps its shape";
      EXPECT_EQ(shot.At(w * 15 / 16, h * 3 / 4), kGreen) << "the game's far corner above the bar";
    }
    ExpectTheClickOnTheButton();
  }
}

}  // namespace
