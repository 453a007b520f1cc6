#include "system/gfx/toonprogram.h"

namespace sys::gfx {
namespace {

// Brightness = the normal (carried by the inverse world rows) against the
// light direction; the ramp turns it into bands.
constexpr const char* kVertexSource = R"(#version 120
uniform vec4 c[9];
uniform mat4 fixup;
varying vec2 uv;
varying float brightness;
void main() {
  vec4 p = vec4(gl_Vertex.xyz, 1.0);
  gl_Position = fixup * vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
  vec3 n = vec3(dot(gl_Normal, c[4].xyz), dot(gl_Normal, c[5].xyz), dot(gl_Normal, c[6].xyz));
  float ln = length(n) * length(c[7].xyz);
  brightness = ln > 0.0 ? max(dot(n, c[7].xyz) / ln, 0.0) : 0.0;
  uv = gl_MultiTexCoord0.xy;
}
)";

// Picture x material diffuse x light colour x the ramp's band, never darker
// than the least brightness in pc[2].w.
constexpr const char* kFragmentSource = R"(#version 120
uniform vec4 pc[4];
uniform sampler2D ramp;
uniform sampler2D picture;
varying vec2 uv;
varying float brightness;
void main() {
  vec3 band = max(texture2D(ramp, vec2(brightness, 0.5)).rgb, vec3(pc[2].w));
  vec4 t = texture2D(picture, uv);
  gl_FragColor = vec4(t.rgb * pc[2].rgb * pc[3].rgb * band, t.a);
}
)";

}  // namespace

bool ToonProgram::Build() {
  program = LinkGlProgram(kVertexSource, kFragmentSource);
  if (!program) return false;
  vertexConstants = gl.GetUniformLocation(program, "c");
  pixelConstants = gl.GetUniformLocation(program, "pc");
  fixupMatrix = gl.GetUniformLocation(program, "fixup");
  gl.UseProgram(program);
  gl.Uniform1i(gl.GetUniformLocation(program, "ramp"), kToonRampStage);
  gl.Uniform1i(gl.GetUniformLocation(program, "picture"), kToonPictureStage);
  gl.UseProgram(0);
  return true;
}

void ToonProgram::Destroy() {
  if (program) gl.DeleteProgram(program);
  program = 0;
}

void ToonProgram::Upload(const ToonConstants& constants, const float fixup[16]) const {
  gl.Uniform4fv(vertexConstants, 9, &constants.vertex[0][0]);
  gl.Uniform4fv(pixelConstants, 4, &constants.pixel[0][0]);
  gl.UniformMatrix4fv(fixupMatrix, 1, GL_FALSE, fixup);
}

}  // namespace sys::gfx
