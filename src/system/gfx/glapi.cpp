/*
 * Fills the shared table of OpenGL functions through SDL and builds shader programs, looks up
 * extensions and translates errors on top of it. A context must be current for all but the error
 * translation, and Load has to run before LinkGlProgram, which calls through the table's pointers.
 */
#include "system/gfx/glapi.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace sys::gfx {

GlApi gl;

bool GlApi::Load() {
  bool complete = true;
// A missing function does not stop the loading: the rest are still fetched, and only the result
// turns false. Optional ones stay null without changing it.
#define QZ_GL_LOAD(type, member, name, fallback)                                      \
  member = reinterpret_cast<type>(SDL_GL_GetProcAddress(name));                       \
  if (!member && fallback) member = reinterpret_cast<type>(SDL_GL_GetProcAddress(fallback)); \
  if (!member) complete = false;
  QZ_GL_ENTRY_POINTS(QZ_GL_LOAD)
#undef QZ_GL_LOAD
#define QZ_GL_LOAD_OPTIONAL(type, member, name, fallback) \
  member = reinterpret_cast<type>(SDL_GL_GetProcAddress(name));
  QZ_GL_OPTIONAL_ENTRY_POINTS(QZ_GL_LOAD_OPTIONAL)
#undef QZ_GL_LOAD_OPTIONAL
  return complete;
}

bool HasGlExtension(const char* name) {
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!list) return false;
  size_t length = std::strlen(name);
  // Only whole names count, as one name can begin another: GL_EXT_texture is passed over inside
  // GL_EXT_texture3D, where a '3' follows it, and the search goes on behind it.
  for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
    bool starts = at == list || at[-1] == ' ';
    bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

GLenum TakeGlError() {
  GLenum first = glGetError();
  if (first != GL_NO_ERROR) {
    // A context keeps one flag per error kind; clear them all.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
  }
  return first;
}

DeviceError ErrorFromGl(GLenum error) {
  if (error == GL_NO_ERROR) return kDeviceOk;
  if (error == GL_OUT_OF_MEMORY) return kGfxOutOfVideoMemory;
  // Other errors keep their OpenGL number as an offset from the base.
  return static_cast<DeviceError>(kGfxGlErrorBase + error);
}

namespace {

GLuint CompileShader(GLenum kind, const char* source) {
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

}  // namespace

GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
  GLuint program = 0;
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
  // A linked program keeps its attached shaders: OpenGL only marks them here and frees them with
  // the program. After a failure this frees whichever one compiled.
  if (vertex) gl.DeleteShader(vertex);
  if (fragment) gl.DeleteShader(fragment);
  return program;
}

}  // namespace sys::gfx
