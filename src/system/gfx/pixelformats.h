#pragma once
// How each pixel format is stored in OpenGL. Internal to the graphics device.
#include "system/gfx/glapi.h"
#include "system/gfx/gfxtypes.h"

namespace sys::gfx {

struct GlFormat {
  GLint internalFormat = 0;
  GLenum format = 0;  // client layout that matches the format's bytes exactly
  GLenum type = 0;
  int bytes = 0;
  bool renderTarget = false;
};

// null for a format that cannot be stored.
const GlFormat* FindGlFormat(PixelFormat format);

}  // namespace sys::gfx
