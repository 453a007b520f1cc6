#pragma once
// The program's one window: made with a title and a client size, switched
// between a window and desktop full screen. The player neither resizes nor
// maximises it: without SDL's resizable flag its smallest and largest size
// are its own, and its frame offers no maximise button or sizing border
// (windowframe.h). Where something outside still gives it another size, the
// picture is fitted into whatever size it gets.
// Where SDL's desktop full screen is not carried out (X11 without a window
// manager), the window itself is moved over the whole display and back.
#include <cstdint>
#include <string>
#include <vector>

#include "system/app/devicehooks.h"

namespace sys::app {

struct Size {
  int width = 0;
  int height = 0;
};

struct Borders {
  int left = 0;
  int top = 0;  // the title bar included
  int right = 0;
  int bottom = 0;
};

class AppWindow {
 public:
  AppWindow() = default;
  ~AppWindow() { Destroy(); }
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  // A window of the client size given, or, in full screen, one that covers
  // the display from the start (and gets that size when it leaves it).
  bool Create(const std::string& title, int width, int height, bool fullScreen = false);
  // A second window with the same title and icon, for a device that needs a
  // window made with other attributes; Replace then makes it the window.
  SDL_Window* MakeAnother(int width, int height) const;
  void Replace(SDL_Window* window);
  void Destroy();

  // Full screen covers the window's display; a window gets the settings' size.
  void ApplyMode(const DeviceSettings& settings, bool clipInFullScreen);
  // Whether the window covers the display by its own size and place.
  bool CoversDisplay() const { return mCoversDisplay; }
  // The picture in engine pixels (0xAARRGGBB words, rows top down); kept for
  // windows made later.
  bool SetIcon(const uint32_t* pixels, int width, int height);

  SDL_Window* Handle() const { return mWindow; }
  uint32_t Id() const;
  Size ClientSize() const;
  // The desktop resolution of the display showing the window (the first
  // display before there is a window).
  Size DesktopSize() const;
  // The frame around the client area; 0 where the system does not tell.
  Borders FrameBorders() const;

 private:
  SDL_Window* Make(int x, int y, int width, int height, uint32_t flags) const;
  void CoverDisplay();

  SDL_Window* mWindow = nullptr;
  bool mCoversDisplay = false;
  int mWindowedX = 0;  // where the window goes back to from covering the display
  int mWindowedY = 0;
  std::string mTitle;
  std::vector<uint32_t> mIcon;
  int mIconWidth = 0;
  int mIconHeight = 0;
};

}  // namespace sys::app
