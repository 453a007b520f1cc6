#pragma once
// What the window needs before the graphics device can live on it. The app
// layer owns the window: it calls SetWindowAttributes after SDL video is up
// and before SDL_CreateWindow, and adds WindowFlags() to the window's flags.
#include <cstdint>

namespace sys::gfx {

// OpenGL 2.1 compatibility profile, red, green and blue 8 bits with no alpha,
// depth 24, stencil 8, double-buffered, and the given samples per pixel
// (0 or 1: none). false when SDL refused an attribute.
bool SetWindowAttributes(int multisample);

// The SDL window flags a device window needs (SDL_WINDOW_OPENGL).
uint32_t WindowFlags();

}  // namespace sys::gfx
