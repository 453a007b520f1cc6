// The frame loop, the device life cycle and the window modes, on a real
// OpenGL context under the offscreen video driver.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "appprinters.h"
#include "gldevice.h"
#include "support/pinlibraries.h"
#include "support/sdlinput.h"
#include "support/steppedframes.h"
#include "support/steppedtime.h"
#include "system/app/applog.h"
#include "system/app/framework.h"

using namespace sys::app;

namespace {

class FrameworkTest : public ::testing::Test {
 protected:
  FrameworkTest() : device(journal), framework(&device) {}

  void SetUp() override {
    framework.SetDeviceAcceptanceCallback([this](const DeviceSettings& s) {
      journal.push_back("acceptance");
      return s.width <= maxWidth;
    });
    framework.SetDeviceCreatedCallback([this] { return Note("created"); });
    framework.SetDeviceResetCallback([this] { return Note("reset"); });
    framework.SetFrameRenderCallback([this](double, float) {
      journal.push_back("render");
      glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    });
    framework.SetDeviceLostCallback([this] { Note("lost"); });
    framework.SetDeviceDestroyedCallback([this] { Note("destroyed"); });
    framework.SetMessageCallback([this](const Message& m) { return onMessage ? onMessage(m) : false; });
    framework.SetFrameMoveCallback([this](double total, float elapsed) {
      journal.push_back("move");
      totals.push_back(total);
      elapsedTimes.push_back(elapsed);
      if (onFrameMove) onFrameMove();
    });
    framework.SetModifySettingsCallback([this](DeviceSettings&) { return Note("modify"); });
    ASSERT_TRUE(framework.CreateWindow("framework test", 800, 600));
    PinLoadedLibraries();
    input.SetWindow(framework.Window().Id());
  }

  bool Note(const char* what) {
    journal.push_back(what);
    return true;
  }

  // The journal since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(journal);
    return taken;
  }

  static DeviceSettings Settings(int width, int height, bool fullScreen = false, int multisample = 0) {
    DeviceSettings settings;
    settings.width = width;
    settings.height = height;
    settings.fullScreen = fullScreen;
    settings.multisample = multisample;
    return settings;
  }

  // Runs the loop for `frames` frames, then quits with `code`.
  int RunFrames(int frames, int code = 0) {
    int count = 0;
    onFrameMove = [this, frames, code, count]() mutable {
      if (++count == frames) framework.Quit(code);
    };
    return framework.Run();
  }

  using Journal = std::vector<std::string>;
  Journal journal;
  GlDevice device;
  Framework framework;
  SdlInput input;
  int maxWidth = 4096;
  std::vector<double> totals;
  std::vector<float> elapsedTimes;
  std::function<void()> onFrameMove;
  std::function<bool(const Message&)> onMessage;
};

TEST_F(FrameworkTest, DeviceIsMadeInTheFrameworkOrder) {
  EXPECT_EQ(Take(), Journal{"prepare 0"});  // before the window
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  EXPECT_EQ(Take(), (Journal{"create", "acceptance", "modify", "created", "reset"}));
  EXPECT_TRUE(framework.HasDevice());
  EXPECT_EQ(framework.GetDeviceSettings().multisample, 0);

  framework.Shutdown();
  EXPECT_EQ(Take(), (Journal{"lost", "destroyed", "destroy"}));
  EXPECT_EQ(framework.Window().Handle(), nullptr);
}

TEST_F(FrameworkTest, RefusedDeviceIsDestroyedWithoutCallbacks) {
  maxWidth = 640;
  EXPECT_FALSE(framework.CreateDevice(Settings(800, 600)));
  EXPECT_EQ(Take(), (Journal{"prepare 0", "create", "acceptance", "destroy"}));
  EXPECT_FALSE(framework.HasDevice());
  framework.Shutdown();
  EXPECT_TRUE(Take().empty());
}

TEST_F(FrameworkTest, LoopMovesThenRendersEachFrameAndAnswersTheQuitCode) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  Take();
  SteppedTime time;
  int frame = 0;
  onFrameMove = [&] {
    time.Advance(20);
    if (++frame == 3) framework.Quit(7);  // the frame still finishes
  };
  EXPECT_EQ(framework.Run(), 7);
  EXPECT_EQ(Take(), (Journal{"move", "render", "move", "render", "move", "render"}));
  EXPECT_EQ(device.presents, 3);
  ASSERT_EQ(elapsedTimes.size(), 3u);
  EXPECT_FLOAT_EQ(elapsedTimes[0], 0.0f);
  EXPECT_FLOAT_EQ(elapsedTimes[1], 0.02f);
  EXPECT_DOUBLE_EQ(totals[2], 0.04);
  // The presented frames hold the clear colour.
  EXPECT_EQ(device.lastPixel, 0x336699u);
}

TEST_F(FrameworkTest, EventsComeBeforeFrameMoveAndAQuitBetweenFramesEndsAtOnce) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  Take();
  onMessage = [&](const Message& m) {
    journal.push_back("message");
    if (m.kind == MessageKind::kButtonDown) framework.Quit(3);
    return true;
  };
  input.MoveTo(5, 5);
  int frames = 0;
  onFrameMove = [&] {
    if (++frames == 2) input.Button(SDL_BUTTON_LEFT, true);
  };
  EXPECT_EQ(framework.Run(), 3);
  EXPECT_EQ(Take(), (Journal{"message", "move", "render", "move", "render", "message"}));
}

TEST_F(FrameworkTest, LoopWithoutWindowOrWithAQuitAlreadyPosted) {
  framework.Quit(-1);  // as after a failed window
  EXPECT_EQ(framework.Run(), -1);
  framework.Shutdown();
  EXPECT_EQ(framework.Run(), -1);
  EXPECT_TRUE(device.presents == 0);
}

TEST_F(FrameworkTest, TimeStandsStillWhilePaused) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  SteppedTime time;
  int frame = 0;
  onFrameMove = [&] {
    time.Advance(50);
    ++frame;
    if (frame == 2) input.Press(SDL_SCANCODE_PAUSE);  // read before frame 3
    if (frame == 4) framework.Quit(0);
  };
  framework.Run();
  ASSERT_EQ(elapsedTimes.size(), 4u);
  EXPECT_FLOAT_EQ(elapsedTimes[1], 0.05f);
  EXPECT_FLOAT_EQ(elapsedTimes[2], 0.0f);
  EXPECT_FLOAT_EQ(elapsedTimes[3], 0.0f);
  EXPECT_DOUBLE_EQ(totals[3], 0.05);
}

// A pacer ends each frame in place of the wait: a frame drawn ends after a
// sixtieth of a second on the stepped clock, a minimised one after its
// longer sleep, and the frame after it sees that much time gone.
TEST_F(FrameworkTest, APacerEndsEachFrameInPlaceOfTheWaitForItsPeriod) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  std::vector<uint32_t> clock;
  {
    SteppedFrames frames;
    onFrameMove = [&] {
      clock.push_back(frames.Now());
      if (clock.size() == 4) input.Window(SDL_WINDOWEVENT_MINIMIZED);  // read before frame 5
      if (clock.size() == 6) framework.Quit(0);
    };
    framework.Run();
    EXPECT_EQ(frames.Frames(), 6);
  }
  EXPECT_EQ(clock, (std::vector<uint32_t>{100000, 100016, 100033, 100049, 100066, 100116}));
  ASSERT_EQ(elapsedTimes.size(), 6u);
  EXPECT_FLOAT_EQ(elapsedTimes[1], 0.016f);
  EXPECT_FLOAT_EQ(elapsedTimes[2], 0.017f);
  EXPECT_FLOAT_EQ(elapsedTimes[5], 0.05f);
  EXPECT_EQ(device.presents, 4);
}

TEST_F(FrameworkTest, SimulatedLossLosesAndRestoresOnce) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  Take();
  framework.SimulateDeviceLoss();
  RunFrames(2);
  EXPECT_EQ(Take(), (Journal{"lost", "reset-device 800x600 window", "reset", "move", "render", "move", "render"}));

  device.reportLost = true;  // the device itself found it lost
  RunFrames(1);
  EXPECT_EQ(Take(), (Journal{"lost", "reset-device 800x600 window", "reset", "move", "render"}));
  EXPECT_EQ(device.lastPixel, 0x336699u);
}

TEST_F(FrameworkTest, FailedResetMakesTheDeviceAgain) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  Take();
  device.failReset = true;
  framework.SimulateDeviceLoss();
  RunFrames(1);
  EXPECT_EQ(Take(), (Journal{"lost", "reset-device 800x600 window", "destroyed", "destroy", "create", "acceptance",
                             "modify", "created", "reset", "move", "render"}));
  EXPECT_EQ(device.lastPixel, 0x336699u);
}

TEST_F(FrameworkTest, ModeChangesKeepTheWindowAndResetTheDevice) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  SDL_Window* window = framework.Window().Handle();
  Size desktop = framework.Window().DesktopSize();
  ASSERT_GT(desktop.width, 800);
  Take();

  // Letterboxed full screen: the back buffer is wider than the game.
  ASSERT_TRUE(framework.CreateDevice(Settings(1000, 600, true)));
  EXPECT_EQ(Take(), (Journal{"acceptance", "modify", "lost", "reset-device 1000x600 full", "reset"}));
  EXPECT_EQ(framework.Window().Handle(), window);
  EXPECT_TRUE(framework.IsFullScreen());
  EXPECT_EQ(framework.GetDeviceSettings().width, 1000);
  EXPECT_EQ(framework.Window().ClientSize().width, desktop.width);

  // The back buffer is stretched over the display, and so is the pointer.
  input.MoveTo(desktop.width / 2, desktop.height / 2);
  framework.PumpMessages();
  EXPECT_EQ(framework.GetMousePosition().x, 500);
  EXPECT_EQ(framework.GetMousePosition().y, 300);
  std::vector<Message> moves;
  onMessage = [&](const Message& m) {
    moves.push_back(m);
    return true;
  };
  framework.SetMousePosition({250, 150});
  framework.PumpMessages();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].kind, MessageKind::kMouseMove);
  EXPECT_EQ(moves[0].x, 250);
  EXPECT_EQ(moves[0].y, 150);

  RunFrames(1);
  EXPECT_EQ(device.lastPixel, 0x336699u);

  // Back to a window of the game's size.
  Take();
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  EXPECT_EQ(Take(), (Journal{"acceptance", "modify", "lost", "reset-device 800x600 window", "reset"}));
  EXPECT_FALSE(framework.IsFullScreen());
  EXPECT_EQ(framework.Window().ClientSize().width, 800);
  EXPECT_EQ(framework.Window().ClientSize().height, 600);

  // A refused change leaves everything as it was.
  maxWidth = 900;
  EXPECT_FALSE(framework.CreateDevice(Settings(1000, 600, true)));
  EXPECT_EQ(Take(), Journal{"acceptance"});
  EXPECT_TRUE(framework.HasDevice());
  EXPECT_FALSE(framework.IsFullScreen());
}

// Each frame goes to the device with where it is shown: the back buffer
// fitted into the window as it is now, resized or full screen.
TEST_F(FrameworkTest, FramesAreShownFittedIntoTheWindowWhateverItsSize) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  RunFrames(1);
  EXPECT_EQ(device.lastPicture, (PictureRect{0, 0, 800, 600}));
  SDL_SetWindowSize(framework.Window().Handle(), 1000, 500);
  RunFrames(1);
  EXPECT_EQ(device.lastPicture, (PictureRect{166, 0, 667, 500})) << "bars left and right";
  SDL_SetWindowSize(framework.Window().Handle(), 640, 640);
  RunFrames(1);
  EXPECT_EQ(device.lastPicture, (PictureRect{0, 80, 640, 480})) << "bars above and below";

  // The game's size again on leaving full screen.
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600, true)));
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  RunFrames(1);
  EXPECT_EQ(device.lastPicture, (PictureRect{0, 0, 800, 600}));
}

// A program that starts in full screen gets a window that covers the display
// from the start, and the game's size when it leaves full screen.
TEST_F(FrameworkTest, AWindowMadeForFullScreenCoversTheDisplay) {
  Journal otherJournal;
  GlDevice otherDevice(otherJournal);
  Framework other(&otherDevice);
  ASSERT_TRUE(other.CreateWindow("full screen", 800, 600, true));
  const Size desktop = other.Window().DesktopSize();
  EXPECT_EQ(other.Window().ClientSize().width, desktop.width);
  EXPECT_EQ(other.Window().ClientSize().height, desktop.height);
  ASSERT_TRUE(other.CreateDevice(Settings(800, 600, true)));
  EXPECT_TRUE(other.IsFullScreen());
  EXPECT_EQ(other.Window().ClientSize().width, desktop.width);
  ASSERT_TRUE(other.CreateDevice(Settings(800, 600)));
  EXPECT_EQ(other.Window().ClientSize().width, 800);
  EXPECT_EQ(other.Window().ClientSize().height, 600);
}

TEST_F(FrameworkTest, AltEnterLeavesTheToggleToTheProgram) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  std::vector<Message> seen;
  onMessage = [&](const Message& m) {
    seen.push_back(m);
    if (m.kind == MessageKind::kKeyDown && m.system && m.key == 13) {
      framework.CreateDevice(Settings(800, 600, !framework.IsFullScreen()));
    }
    return false;
  };
  input.KeyDown(SDL_SCANCODE_LALT);
  input.Press(SDL_SCANCODE_RETURN);
  framework.PumpMessages();
  EXPECT_TRUE(framework.IsFullScreen());  // toggled once, by the program
  for (const Message& m : seen) EXPECT_NE(m.kind, MessageKind::kChar);
  input.Press(SDL_SCANCODE_RETURN);
  framework.PumpMessages();
  EXPECT_FALSE(framework.IsFullScreen());
}

// A window uncovered or shown again has lost its picture: the device hears
// of it, so that it shows the next frame even when that is the last one
// again. Other window events are not such news.
TEST_F(FrameworkTest, TheDeviceHearsWhenTheWindowLostItsPicture) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  framework.PumpMessages();  // the window's own first showing
  const int before = device.picturesLost;
  for (SDL_WindowEventID event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_SHOWN,
                                  SDL_WINDOWEVENT_MOVED, SDL_WINDOWEVENT_RESTORED})
    input.Window(event);
  input.Window(SDL_WINDOWEVENT_EXPOSED, 0, 0, framework.Window().Id() + 100);  // another window's
  framework.PumpMessages();
  EXPECT_EQ(device.picturesLost - before, 3);
}

TEST_F(FrameworkTest, MinimisedWindowMovesButDoesNotRender) {
  ASSERT_TRUE(framework.CreateDevice(Settings(800, 600)));
  input.Window(SDL_WINDOWEVENT_MINIMIZED);
  Take();
  RunFrames(2);
  EXPECT_EQ(Take(), (Journal{"move", "move"}));
  EXPECT_EQ(device.presents, 0);
}

}  // namespace
