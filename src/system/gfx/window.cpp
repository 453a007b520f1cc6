/*
 * Requests the OpenGL context and framebuffer format through SDL's global attributes, which SDL
 * reads when the window and its context are created.
 */
#include "system/gfx/window.h"

#include <SDL2/SDL.h>

namespace sys::gfx {

bool SetWindowAttributes(int multisample) {
  // A count of 1 or less turns multisampling off (0 buffers, 0 samples); 4 gives 1 buffer with 4
  // samples.
  int samples = multisample > 1 ? multisample : 0;
  const struct {
    SDL_GLattr attribute;
    int value;
  } kAttributes[] = {
      {SDL_GL_CONTEXT_MAJOR_VERSION, 2},
      {SDL_GL_CONTEXT_MINOR_VERSION, 1},
      {SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY},
      {SDL_GL_RED_SIZE, 8},
      {SDL_GL_GREEN_SIZE, 8},
      {SDL_GL_BLUE_SIZE, 8},
      {SDL_GL_ALPHA_SIZE, 0},
      {SDL_GL_DEPTH_SIZE, 24},
      {SDL_GL_STENCIL_SIZE, 8},
      {SDL_GL_DOUBLEBUFFER, 1},
      {SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0},
      {SDL_GL_MULTISAMPLESAMPLES, samples},
      {SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0},
  };
  // One refusal does not end the loop, so the remaining attributes are still set.
  bool ok = true;
  for (const auto& entry : kAttributes)
    if (SDL_GL_SetAttribute(entry.attribute, entry.value) != 0) ok = false;
  return ok;
}

uint32_t WindowFlags() { return SDL_WINDOW_OPENGL; }

}  // namespace sys::gfx
