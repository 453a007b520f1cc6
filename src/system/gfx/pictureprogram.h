#pragma once
// The picture program: GLSL 1.20 for coloured, textured vertices without
// lighting (the layouts with a colour), in place of the fixed-function
// pipeline. Stage 0's combiner becomes uniforms, so one program covers every
// combiner state: a software driver then builds far fewer shaders than for
// the fixed-function states, and caches them on disk. Internal.
#include "system/gfx/glapi.h"
#include "system/gfx/gfxtypes.h"

namespace sys::gfx {

// Where an argument of stage 0 comes from.
enum class CombineSource { Texture, Factor, Vertex };

// One of stage 0's two functions (colour or alpha): the first source, or the
// product of both.
struct CombineFunction {
  bool modulate = false;
  CombineSource first = CombineSource::Vertex;
  CombineSource second = CombineSource::Vertex;
};

// What stage 0 computes for an operation and its arguments. Stage 0's
// current colour is the vertex colour; without a texture an operation that
// reads it passes the vertex colour on.
CombineFunction StageFunction(uint32_t op, uint32_t arg1, uint32_t arg2, bool textured);

struct PictureProgram {
  // Compiles and links; false (and no program) when the driver refuses.
  bool Build();
  void Destroy();
  // Stage 0's colour and alpha functions and the texture factor (0..1).
  void Upload(const CombineFunction& color, const CombineFunction& alpha, const float factor[4]) const;

  GLuint program = 0;
  GLint first = -1, second = -1, multiply = -1, factor = -1;
};

}  // namespace sys::gfx
