#pragma once
// The buttons a window manager gives the window's frame. The window keeps
// its own size, which its size hints say; the Motif hints SDL writes offer
// every decoration and function, a maximise button among them. They are
// replaced by ones that offer no maximising and no sizing border. Other
// video drivers have no such hints; nothing is done there.
#include <cstdint>

struct SDL_Window;

namespace sys::app {

// The Motif hints' words, as the property holds them.
struct FrameHints {
  uint64_t flags = 0;
  uint64_t functions = 0;
  uint64_t decorations = 0;
  int64_t inputMode = 0;
  uint64_t status = 0;
};

// The Motif hint bits this program uses.
enum : uint64_t {
  kHintFunctions = 1 << 0,
  kHintDecorations = 1 << 1,
  kFunctionResize = 1 << 1,
  kFunctionMove = 1 << 2,
  kFunctionMinimise = 1 << 3,
  kFunctionMaximise = 1 << 4,
  kFunctionClose = 1 << 5,
  kDecorationBorder = 1 << 1,
  kDecorationResizeHandles = 1 << 2,
  kDecorationTitle = 1 << 3,
  kDecorationMenu = 1 << 4,
  kDecorationMinimise = 1 << 5,
  kDecorationMaximise = 1 << 6,
};

// Writes the hints on an X11 window; false where there is nothing to write
// them on (another video driver, no window).
bool OfferNoSizing(SDL_Window* window);

}  // namespace sys::app
