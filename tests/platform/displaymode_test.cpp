// The game's 800 x 600 picture in a window of another size and in full
// screen: shown fitted and centred with black bars, and a click at what is
// drawn reaches the game at the game's coordinates.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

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

// Flat colours in game coordinates, so that the scaled picture is the same
// on every driver but for the edges.
void DrawPicture() {
  TRenderer* renderer = GetRenderer();
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->BeginDraw());
  renderer->FillRect(TRect(0, 0, 800, 600), TColor(0.1f, 0.2f, 0.5f, 1));
  renderer->FillRect(TRect(0, 0, 100, 100), TColor(1, 0, 0, 1));
  renderer->FillRect(TRect(700, 500, 800, 600), TColor(0, 1, 0, 1));
  renderer->FillRect(TRect(0, 290, 800, 310), TColor(1, 1, 1, 1));
  renderer->FillRect(kButton, TColor(1, 0.85f, 0, 1));
  renderer->EndDraw();
}

class DisplayModeTest : public EngineTest {
 protected:
  // Draws every frame; at frame 4 takes the window's picture and clicks the
  // middle of the button where the window shows it; quits at frame 8.
  void Play() {
    Record().onRender = [this](int n) {
      DrawPicture();
      if (n != 4) return;
      window = Framework().Window().ClientSize();
      desktop = Framework().Window().DesktopSize();
      shot = CaptureWindow(window.width, window.height);
      picture = Framework().GetPicture();
      const sys::app::Point at =
          sys::app::BackBufferToWindow({(kButton.left + kButton.right) / 2, (kButton.top + kButton.bottom) / 2},
                                       picture, 800, 600);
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

  sys::app::Size window, desktop;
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
  EXPECT_TRUE(MatchesExpected(small, std::string(QZ_TEST_SOURCE_DIR) + "/expected/resizedwindow.png",
                              {24, small.width * small.height / 100}));
  ExpectTheClickOnTheButton();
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
  EXPECT_TRUE(MatchesExpected(small, std::string(QZ_TEST_SOURCE_DIR) + "/expected/fullscreen.png",
                              {24, small.width * small.height / 100}));
  ExpectTheClickOnTheButton();
}

}  // namespace
