#include "system/gfx/pictureprogram.h"

namespace sys::gfx {
namespace {

// ftransform keeps positions exactly where the fixed-function pipeline puts
// them, from the same matrices.
constexpr const char* kVertexSource = R"(#version 120
varying vec2 uv;
void main() {
  gl_Position = ftransform();
  gl_FrontColor = gl_Color;
  uv = gl_MultiTexCoord0.xy;
}
)";

// Stage 0 as weights: first[0..2] weigh texture, factor and vertex for the
// first source (rgb for the colour function, a for alpha; one weight is 1,
// the others 0), second[0..2] the same for the second source, and multiply
// is 1 where the function is the product of both. Weights of 0 and 1 give
// each source exactly, as the fixed-function combiner does.
constexpr const char* kFragmentSource = R"(#version 120
uniform sampler2D picture;
uniform vec4 first[3];
uniform vec4 second[3];
uniform vec4 multiply;
uniform vec4 factor;
varying vec2 uv;
void main() {
  vec4 t = texture2D(picture, uv);
  vec4 s0 = t * first[0] + factor * first[1] + gl_Color * first[2];
  vec4 s1 = t * second[0] + factor * second[1] + gl_Color * second[2];
  gl_FragColor = s0 * (s1 * multiply + (1.0 - multiply));
}
)";

CombineSource SourceOf(uint32_t arg) {
  switch (TextureArg(arg)) {
    case TextureArg::Texture: return CombineSource::Texture;
    case TextureArg::Factor: return CombineSource::Factor;
    case TextureArg::Current:
    case TextureArg::Diffuse: break;
  }
  return CombineSource::Vertex;
}

// Column c of the weights: the function's source as texture, factor, vertex.
void Weigh(CombineSource source, int column, float weights[3][4]) {
  weights[0][column] = source == CombineSource::Texture ? 1.0f : 0.0f;
  weights[1][column] = source == CombineSource::Factor ? 1.0f : 0.0f;
  weights[2][column] = source == CombineSource::Vertex ? 1.0f : 0.0f;
}

}  // namespace

CombineFunction StageFunction(uint32_t op, uint32_t arg1, uint32_t arg2, bool textured) {
  CombineFunction f;
  switch (TextureOp(op)) {
    case TextureOp::Disable: break;
    case TextureOp::SelectArg1: f.first = SourceOf(arg1); break;
    case TextureOp::SelectArg2: f.first = SourceOf(arg2); break;
    case TextureOp::Modulate:
      f.modulate = true;
      f.first = SourceOf(arg1);
      f.second = SourceOf(arg2);
      break;
  }
  bool readsTexture = f.first == CombineSource::Texture || (f.modulate && f.second == CombineSource::Texture);
  if (readsTexture && !textured) {
    f.modulate = false;
    f.first = CombineSource::Vertex;
  }
  return f;
}

bool PictureProgram::Build() {
  program = LinkGlProgram(kVertexSource, kFragmentSource);
  if (!program) return false;
  first = gl.GetUniformLocation(program, "first");
  second = gl.GetUniformLocation(program, "second");
  multiply = gl.GetUniformLocation(program, "multiply");
  factor = gl.GetUniformLocation(program, "factor");
  gl.UseProgram(program);
  gl.Uniform1i(gl.GetUniformLocation(program, "picture"), 0);
  gl.UseProgram(0);
  return true;
}

void PictureProgram::Destroy() {
  if (program) gl.DeleteProgram(program);
  program = 0;
}

void PictureProgram::Upload(const CombineFunction& color, const CombineFunction& alpha, const float factorColor[4]) const {
  float firsts[3][4], seconds[3][4];
  for (int column = 0; column < 4; ++column) {
    const CombineFunction& f = column < 3 ? color : alpha;
    Weigh(f.first, column, firsts);
    Weigh(f.second, column, seconds);
  }
  const float products[4] = {color.modulate ? 1.0f : 0.0f, color.modulate ? 1.0f : 0.0f, color.modulate ? 1.0f : 0.0f,
                             alpha.modulate ? 1.0f : 0.0f};
  gl.Uniform4fv(first, 3, &firsts[0][0]);
  gl.Uniform4fv(second, 3, &seconds[0][0]);
  gl.Uniform4fv(multiply, 1, products);
  gl.Uniform4fv(factor, 1, factorColor);
}

}  // namespace sys::gfx
