// The window's frame as a window manager reads it, on a real X server of the
// test's own (Xvfb, when it is installed): the Motif hints offer no
// maximising and no sizing border, and the size hints keep the window's
// size, when it is made and after a round trip through full screen.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/process.h"
#include "system/app/window.h"
#include "system/app/windowframe.h"

using namespace sys::app;

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// An X server on a display number it picks itself, for the test's time.
class OwnXServer {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    mPid = SpawnProcess({kXvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                         "tcp"});
    close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (mPid > 0 && poll(&ready, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    mDisplay = ":" + number;
    return true;
  }
  ~OwnXServer() {
    if (mPid <= 0) return;
    kill(mPid, SIGTERM);
    WaitExit(mPid);
  }
  const std::string& Display() const { return mDisplay; }

 private:
  pid_t mPid = -1;
  std::string mDisplay;
};

struct Frame {
  FrameHints motif;
  bool hasMotif = false;
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
};

// What the X server holds for the window, read on a connection of our own,
// as a window manager reads it.
std::optional<Frame> ReadFrame(const std::string& display, SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  // What SDL and the program asked for has reached the server.
  XSync(info.info.x11.display, False);
  const Window handle = info.info.x11.window;
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return std::nullopt;
  Frame frame;
  const Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", True);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (motif != None && XGetWindowProperty(x, handle, motif, 0, 5, False, AnyPropertyType, &type, &format, &count,
                                          &after, &data) == Success && data && format == 32 && count == 5) {
    const long* words = reinterpret_cast<const long*>(data);
    frame.motif = {static_cast<uint64_t>(words[0]), static_cast<uint64_t>(words[1]), static_cast<uint64_t>(words[2]),
                   words[3], static_cast<uint64_t>(words[4])};
    frame.hasMotif = true;
  }
  if (data) XFree(data);
  XSizeHints size{};
  long supplied = 0;
  if (XGetWMNormalHints(x, handle, &size, &supplied)) {
    if (size.flags & PMinSize) {
      frame.minWidth = size.min_width;
      frame.minHeight = size.min_height;
    }
    if (size.flags & PMaxSize) {
      frame.maxWidth = size.max_width;
      frame.maxHeight = size.max_height;
    }
  }
  XCloseDisplay(x);
  return frame;
}

void ExpectNoMaximiseAndItsOwnSize(const std::optional<Frame>& frame) {
  ASSERT_TRUE(frame.has_value());
  ASSERT_TRUE(frame->hasMotif) << "no Motif hints on the window";
  EXPECT_TRUE(frame->motif.flags & kHintFunctions);
  EXPECT_TRUE(frame->motif.flags & kHintDecorations);
  EXPECT_FALSE(frame->motif.functions & kFunctionMaximise) << "maximising offered";
  EXPECT_FALSE(frame->motif.decorations & kDecorationMaximise) << "a maximise button asked for";
  EXPECT_FALSE(frame->motif.decorations & kDecorationResizeHandles) << "a sizing border asked for";
  EXPECT_FALSE(frame->motif.decorations & 1) << "every decoration asked for";
  for (uint64_t kept : {kFunctionMove, kFunctionMinimise, kFunctionClose})
    EXPECT_TRUE(frame->motif.functions & kept) << kept;
  for (uint64_t kept : {kDecorationBorder, kDecorationTitle, kDecorationMinimise})
    EXPECT_TRUE(frame->motif.decorations & kept) << kept;
  EXPECT_EQ(frame->minWidth, 800);
  EXPECT_EQ(frame->minHeight, 600);
  EXPECT_EQ(frame->maxWidth, 800);
  EXPECT_EQ(frame->maxHeight, 600);
}

TEST(WindowFrame, AnXWindowOffersNoMaximiseButtonNorSizingBorderAfterFullScreenToo) {
  if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "no X server to read the frame from (" << kXvfb << " is missing)";
  OwnXServer server;
  ASSERT_TRUE(server.Start());
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    AppWindow window;
    ASSERT_TRUE(window.Create("frame test", 800, 600));
    ExpectNoMaximiseAndItsOwnSize(ReadFrame(server.Display(), window.Handle()));

    DeviceSettings settings;
    settings.width = 800;
    settings.height = 600;
    settings.fullScreen = true;
    window.ApplyMode(settings, false);
    settings.fullScreen = false;
    window.ApplyMode(settings, false);
    ExpectNoMaximiseAndItsOwnSize(ReadFrame(server.Display(), window.Handle()));
  }
  // The video subsystem stays up until the test's process ends: quitting it
  // unloads the X11 and GL libraries SDL opened, and the leak check could no
  // longer name the few bytes they never free.
}

}  // namespace
