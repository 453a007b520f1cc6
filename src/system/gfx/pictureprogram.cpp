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

// combine[0] and [1]: the colour function's first and second source as
// weights of texture, factor and vertex (one of them 1), and in [0].w
// whether it multiplies them; [2] and [3] the same for alpha. Weights of 0
// and 1 give each source exactly, as the fixed-function combiner does.
constexpr const char* kFragmentSource = R"(#version 120
uniform sampler2D picture;
uniform vec4 combine[4];
uniform vec4 factor;
varying vec2 uv;
void main() {
  vec4 t = texture2D(picture, uv);
  vec4 v = gl_Color;
  vec3 c0 = t.rgb * combine[0].x + factor.rgb * combine[0].y + v.rgb * combine[0].z;
  vec3 c1 = t.rgb * combine[1].x + factor.rgb * combine[1].y + v.rgb * combine[1].z;
  float a0 = t.a * combine[2].x + factor.a * combine[2].y + v.a * combine[2].z;
  float a1 = t.a * combine[3].x + factor.a * combine[3].y + v.a * combine[3].z;
  gl_FragColor = vec4(c0 * (c1 * combine[0].w + (1.0 - combine[0].w)), a0 * (a1 * combine[2].w + (1.0 - combine[2].w)));
}
)";

GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = gl.CreateShader(kind);
  if (!shader) return 0;
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

CombineSource SourceOf(uint32_t arg) {
  switch (TextureArg(arg)) {
    case TextureArg::Texture: return CombineSource::Texture;
    case TextureArg::Factor: return CombineSource::Factor;
    case TextureArg::Current:
    case TextureArg::Diffuse: break;
  }
  return CombineSource::Vertex;
}

void Weights(CombineSource source, float out[3]) {
  out[0] = source == CombineSource::Texture ? 1.0f : 0.0f;
  out[1] = source == CombineSource::Factor ? 1.0f : 0.0f;
  out[2] = source == CombineSource::Vertex ? 1.0f : 0.0f;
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
  GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexSource);
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
  if (vertex && fragment) {
    program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    gl.LinkProgram(program);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
      gl.DeleteProgram(program);
      program = 0;
    }
  }
  if (vertex) gl.DeleteShader(vertex);
  if (fragment) gl.DeleteShader(fragment);
  if (!program) return false;
  combine = gl.GetUniformLocation(program, "combine");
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
  float values[4][4];
  Weights(color.first, values[0]);
  values[0][3] = color.modulate ? 1.0f : 0.0f;
  Weights(color.second, values[1]);
  values[1][3] = 0.0f;
  Weights(alpha.first, values[2]);
  values[2][3] = alpha.modulate ? 1.0f : 0.0f;
  Weights(alpha.second, values[3]);
  values[3][3] = 0.0f;
  gl.Uniform4fv(combine, 4, &values[0][0]);
  gl.Uniform4fv(factor, 1, factorColor);
}

}  // namespace sys::gfx
