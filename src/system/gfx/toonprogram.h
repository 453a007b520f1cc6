#pragma once
// The toon-shading program: GLSL 1.20, compiled once per device. Internal.
#include "system/gfx/glapi.h"
#include "system/gfx/gfxtypes.h"

namespace sys::gfx {

struct ToonProgram {
  // Compiles and links; false (and no program) when the driver refuses.
  bool Build();
  void Destroy();
  // fixup: the column-major matrix that carries the device's clip space to
  // OpenGL's for the current target (a program skips the fixed-function one).
  void Upload(const ToonConstants& constants, const float fixup[16]) const;

  GLuint program = 0;
  GLint vertexConstants = -1;
  GLint pixelConstants = -1;
  GLint fixupMatrix = -1;
};

}  // namespace sys::gfx
