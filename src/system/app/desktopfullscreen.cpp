#include "system/app/desktopfullscreen.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>

#include <cstring>

namespace sys::app {

bool DesktopFullScreenWorks() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return true;
  // A window manager is the one client that redirects the root window's
  // children; SDL's own connection is not at hand, so ask on one of ours.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return true;
  XWindowAttributes root{};
  bool managed = XGetWindowAttributes(display, DefaultRootWindow(display), &root) != 0 &&
                 (root.all_event_masks & SubstructureRedirectMask) != 0;
  XCloseDisplay(display);
  return managed;
}

}  // namespace sys::app
