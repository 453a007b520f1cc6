#include "system/gfx/glapi.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace sys::gfx {

GlApi gl;

bool GlApi::Load() {
  bool complete = true;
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
  return static_cast<DeviceError>(kGfxGlErrorBase + error);
}

}  // namespace sys::gfx
