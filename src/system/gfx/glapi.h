#pragma once
// OpenGL entry points above 1.1, fetched from the driver once a context is
// current. Internal to the graphics device.
#include <GL/gl.h>
#include <GL/glext.h>

#include "system/os/deviceerror.h"

namespace sys::gfx {

// type, member, name, fallback name (an extension's suffixed form or null)
#define QZ_GL_ENTRY_POINTS(X)                                                                  \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, "glActiveTexture", "glActiveTextureARB")            \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, "glBlendFuncSeparate", "glBlendFuncSeparateEXT") \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT")    \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, "glDeleteFramebuffers",                   \
    "glDeleteFramebuffersEXT")                                                                 \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT")    \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, "glFramebufferTexture2D",             \
    "glFramebufferTexture2DEXT")                                                               \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, "glCheckFramebufferStatus",       \
    "glCheckFramebufferStatusEXT")                                                             \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT") \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, "glDeleteRenderbuffers",                \
    "glDeleteRenderbuffersEXT")                                                                \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT") \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage, "glRenderbufferStorage",                \
    "glRenderbufferStorageEXT")                                                                \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, "glFramebufferRenderbuffer",    \
    "glFramebufferRenderbufferEXT")                                                            \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT")    \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, "glGenerateMipmap", "glGenerateMipmapEXT")        \
  X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex, "glProvokingVertex", "glProvokingVertexEXT")    \
  X(PFNGLCREATESHADERPROC, CreateShader, "glCreateShader", nullptr)                            \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, "glShaderSource", nullptr)                            \
  X(PFNGLCOMPILESHADERPROC, CompileShader, "glCompileShader", nullptr)                         \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, "glGetShaderiv", nullptr)                               \
  X(PFNGLDELETESHADERPROC, DeleteShader, "glDeleteShader", nullptr)                            \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, "glCreateProgram", nullptr)                         \
  X(PFNGLATTACHSHADERPROC, AttachShader, "glAttachShader", nullptr)                            \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, "glLinkProgram", nullptr)                               \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, "glGetProgramiv", nullptr)                            \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, "glDeleteProgram", nullptr)                         \
  X(PFNGLUSEPROGRAMPROC, UseProgram, "glUseProgram", nullptr)                                  \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, "glGetUniformLocation", nullptr)          \
  X(PFNGLUNIFORM1IPROC, Uniform1i, "glUniform1i", nullptr)                                     \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv, "glUniform4fv", nullptr)                                  \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, "glUniformMatrix4fv", nullptr)                 \
  X(PFNGLDRAWRANGEELEMENTSPROC, DrawRangeElements, "glDrawRangeElements", "glDrawRangeElementsEXT") \
  X(PFNGLGENBUFFERSPROC, GenBuffers, "glGenBuffers", "glGenBuffersARB")                        \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, "glDeleteBuffers", "glDeleteBuffersARB")            \
  X(PFNGLBINDBUFFERPROC, BindBuffer, "glBindBuffer", "glBindBufferARB")                        \
  X(PFNGLBUFFERDATAPROC, BufferData, "glBufferData", "glBufferDataARB")                        \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, "glBufferSubData", "glBufferSubDataARB")            \
  X(PFNGLUNMAPBUFFERPROC, UnmapBuffer, "glUnmapBuffer", "glUnmapBufferARB")

// Entry points a driver may lack; the device does without them.
#define QZ_GL_OPTIONAL_ENTRY_POINTS(X)                                                         \
  X(PFNGLFENCESYNCPROC, FenceSync, "glFenceSync", nullptr)                                     \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync, "glClientWaitSync", nullptr)                      \
  X(PFNGLDELETESYNCPROC, DeleteSync, "glDeleteSync", nullptr)                                 \
  X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange, "glMapBufferRange", nullptr)                     \
  X(PFNGLBUFFERSTORAGEPROC, BufferStorage, "glBufferStorage", nullptr)

struct GlApi {
#define QZ_GL_MEMBER(type, member, name, fallback) type member = nullptr;
  QZ_GL_ENTRY_POINTS(QZ_GL_MEMBER)
  QZ_GL_OPTIONAL_ENTRY_POINTS(QZ_GL_MEMBER)
#undef QZ_GL_MEMBER

  // Fetches every entry point through SDL; false when one that is not
  // optional is missing.
  bool Load();
  // Fences: FenceSync, ClientWaitSync and DeleteSync.
  bool HasSync() const { return FenceSync && ClientWaitSync && DeleteSync; }
};

// One table for the process: every context of one driver answers alike.
extern GlApi gl;

// Whether the current context's extension list names the extension.
bool HasGlExtension(const char* name);

// Takes every pending error of the current context and answers the first.
GLenum TakeGlError();

// The device error for an OpenGL error: out of memory has its own code.
DeviceError ErrorFromGl(GLenum error);

// A linked program of the two GLSL sources in the current context; 0 when
// either does not compile or they do not link.
GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace sys::gfx
