#include "system/app/windowframe.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include "system/app/applog.h"

namespace sys::app {

bool OfferNoSizing(SDL_Window* window) {
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Window handle = info.info.x11.window;
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  if (motif == None) {
    LogLine("The window's frame hints cannot be set");
    return false;
  }
  // Resizing stays in the functions: the size hints already keep the size,
  // and some window managers refuse full screen to a window that may not be
  // resized. Xlib hands format-32 properties over as longs, whatever their width.
  const long words[5] = {static_cast<long>(kHintFunctions | kHintDecorations),
                         static_cast<long>(kFunctionResize | kFunctionMove | kFunctionMinimise | kFunctionClose),
                         static_cast<long>(kDecorationBorder | kDecorationTitle | kDecorationMenu |
                                           kDecorationMinimise),
                         0, 0};
  XChangeProperty(display, handle, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(words),
                  5);
  XFlush(display);
  return true;
}

}  // namespace sys::app
