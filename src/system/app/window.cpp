/*
 * Owns the SDL window and moves it between windowed and full-screen display. New windows pass
 * through one maker, which applies the stored title, icon and frame hints, and Replace then takes
 * ownership and destroys the predecessor. Where desktop full screen does not work, the window is
 * laid over the display instead; mCoversDisplay records that, and the saved position leads back.
 */
#include "system/app/window.h"

#include <SDL2/SDL.h>

#include "system/app/applog.h"
#include "system/app/desktopfullscreen.h"
#include "system/app/windowframe.h"

namespace sys::app {

namespace {

void ApplyIcon(SDL_Window* window, const std::vector<uint32_t>& pixels, int width, int height) {
  // The pixels are empty until an icon has been set, and the window may not exist yet.
  if (!window || pixels.empty()) return;
  // Engine pixels are little-endian 0xAARRGGBB words: SDL's ARGB8888.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), width, height,
                                                            32, width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  // Frees the surface alone: its pixels are borrowed from the vector, which keeps them.
  SDL_FreeSurface(surface);
}

}  // namespace

bool AppWindow::Create(const std::string& title, int width, int height, bool fullScreen) {
  mTitle = title;
  SDL_Window* window = nullptr;
  bool covers = false;
  if (!fullScreen) {
    window = MakeAnother(width, height);
  } else if (DesktopFullScreenWorks()) {
    window = Make(SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0) {
      window = Make(bounds.x, bounds.y, bounds.w, bounds.h, 0);
      // Held in a local because Replace clears mCoversDisplay when the window changes; the member
      // is set after it.
      covers = true;
    } else {
      window = MakeAnother(width, height);
    }
  }
  // A failed creation leaves an earlier window in place, since Replace has not run.
  if (!window) return false;
  Replace(window);
  if (covers) {
    mCoversDisplay = true;
    // This window never had a windowed position, so leaving full screen centres it.
    mWindowedX = mWindowedY = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  }
  return true;
}

SDL_Window* AppWindow::MakeAnother(int width, int height) const {
  return Make(SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
}

SDL_Window* AppWindow::Make(int x, int y, int width, int height, uint32_t flags) const {
  if (width <= 0 || height <= 0) {
    LogLine("Window creation failed: bad size %dx%d", width, height);
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(mTitle.c_str(), x, y, width, height, SDL_WINDOW_OPENGL | flags);
  if (!window) {
    LogLine("Window creation failed: %s", SDL_GetError());
    return nullptr;
  }
  ApplyIcon(window, mIcon, mIconWidth, mIconHeight);
  OfferNoSizing(window);
  return window;
}

void AppWindow::Replace(SDL_Window* window) {
  if (mWindow && mWindow != window) SDL_DestroyWindow(mWindow);
  // The flag described the old window. Passing the current window again changes nothing, and
  // passing null just destroys it.
  if (mWindow != window) mCoversDisplay = false;
  mWindow = window;
}

void AppWindow::Destroy() { Replace(nullptr); }

void AppWindow::ApplyMode(const DeviceSettings& settings, bool clipInFullScreen) {
  if (!mWindow) return;
  if (settings.fullScreen) {
    // A window already covering the display stays with that method, so the way back through the
    // saved position remains valid.
    if (mCoversDisplay || !DesktopFullScreenWorks()) {
      CoverDisplay();
    } else if (SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      LogLine("Full screen failed: %s", SDL_GetError());
    }
    SDL_SetWindowGrab(mWindow, clipInFullScreen ? SDL_TRUE : SDL_FALSE);
    return;
  }
  SDL_SetWindowGrab(mWindow, SDL_FALSE);
  if (SDL_SetWindowFullscreen(mWindow, 0) != 0) LogLine("Leaving full screen failed: %s", SDL_GetError());
  SDL_SetWindowSize(mWindow, settings.width, settings.height);
  // A position was saved only for covering; otherwise the window's place is left to SDL.
  if (mCoversDisplay) {
    SDL_SetWindowPosition(mWindow, mWindowedX, mWindowedY);
    mCoversDisplay = false;
  }
}

// Full screen without anyone to carry it out: the window takes the display's
// place and size itself (a window without a window manager has no frame).
void AppWindow::CoverDisplay() {
  int display = SDL_GetWindowDisplayIndex(mWindow);
  SDL_Rect bounds;
  // A negative index means the display could not be found, and the first one is used.
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) {
    LogLine("Full screen failed: %s", SDL_GetError());
    return;
  }
  // Saved on the first covering only: a repeated call would record the display's corner as the
  // place to return to.
  if (!mCoversDisplay) SDL_GetWindowPosition(mWindow, &mWindowedX, &mWindowedY);
  SDL_SetWindowPosition(mWindow, bounds.x, bounds.y);
  SDL_SetWindowSize(mWindow, bounds.w, bounds.h);
  SDL_RaiseWindow(mWindow);
  mCoversDisplay = true;
}

bool AppWindow::SetIcon(const uint32_t* pixels, int width, int height) {
  // Checked before the copy, so the caller's array must hold width * height words, at most 1024 *
  // 1024.
  if (!pixels || width <= 0 || height <= 0 || width > 1024 || height > 1024) return false;
  mIcon.assign(pixels, pixels + static_cast<size_t>(width) * height);
  mIconWidth = width;
  mIconHeight = height;
  // Does nothing without a window; Make applies the stored copy to later ones.
  ApplyIcon(mWindow, mIcon, width, height);
  return true;
}

uint32_t AppWindow::Id() const { return mWindow ? SDL_GetWindowID(mWindow) : 0; }

Size AppWindow::ClientSize() const {
  Size size;
  if (mWindow) SDL_GetWindowSize(mWindow, &size.width, &size.height);
  return size;
}

Size AppWindow::DesktopSize() const {
  int display = mWindow ? SDL_GetWindowDisplayIndex(mWindow) : 0;
  if (display < 0) display = 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return {};
  return {mode.w, mode.h};
}

Borders AppWindow::FrameBorders() const {
  Borders borders;
  if (!mWindow || SDL_GetWindowBordersSize(mWindow, &borders.top, &borders.left, &borders.bottom,
                                           &borders.right) != 0) {
    // Returns fresh zeros, so nothing depends on what a failed call left in `borders`.
    return {};
  }
  return borders;
}

}  // namespace sys::app
