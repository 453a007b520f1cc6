// Making textures, their render-target framebuffers, and releasing their
// OpenGL objects from whichever thread lets go of them.
#include <algorithm>
#include <new>

#include "system/gfx/devicecore.h"
#include "system/gfx/pixelformats.h"

namespace sys::gfx {
namespace {

// MakeTexture serves both public creators: it checks the request, gets plain memory for the
// scratch pool or an OpenGL texture for the others, and enters the result in the registry only
// once that has worked. The registry's lock guards the memory count, the serials and the lists of
// names waiting for deletion. Framebuffers come later, through EnsureFramebuffer, and
// ReleaseTextureObjects gives up everything a texture holds. The context current on the calling
// thread decides what can be done at once.
constexpr int kLargestScratchSide = 32768;

// Counts halvings of the longer side down to 1: 256 by 64 gives 9 levels, and 100 gives 7 (100,
// 50, 25, 12, 6, 3, 1).
int ChainLength(int width, int height) {
  int levels = 1;
  for (int side = std::max(width, height); side > 1; side >>= 1) ++levels;
  return levels;
}

// A side never shrinks below 1: 8 by 2 with 3 levels and 4 bytes a pixel is (16 + 4 + 2) * 4 = 88
// bytes.
uint64_t LevelBytes(int width, int height, int levels, int bytesPerPixel) {
  // 64 bits are needed: a scratch texture of 32768 by 32768 at 4 bytes a pixel is already 2^32
  // bytes.
  uint64_t total = 0;
  for (int level = 0; level < levels; ++level)
    total += uint64_t(std::max(width >> level, 1)) * uint64_t(std::max(height >> level, 1)) * bytesPerPixel;
  return total;
}

}  // namespace

// Unknown query bits are refused. Blending and wrapping add no test of their own: a format in the
// table passes for both.
bool DeviceCore::CanMake(PixelFormat format, uint32_t query) const {
  const GlFormat* info = FindGlFormat(format);
  if (!info || (query & ~uint32_t(kQueryRenderTarget | kQueryBlending | kQueryWrapAndMip)) != 0) return false;
  return !(query & kQueryRenderTarget) || (info->renderTarget && caps.renderTargetTextures);
}

// This bind goes past the record of what each unit holds, so the active unit's entry is forgotten;
// otherwise a later draw could take the old texture for still bound. The loader context has its
// own bindings and leaves the record alone.
void DeviceCore::BindForUpload(GLenum bindTarget, GLuint name) {
  if (bindTarget == GL_TEXTURE_2D && IsMainContextCurrent()) boundSerial[activeUnit] = kNoTexture;
  glBindTexture(bindTarget, name);
}

std::shared_ptr<Texture> DeviceCore::MakeTexture(int width, int height, int levels, uint32_t usage,
                                                 PixelFormat format, TexturePool pool, bool cube, DeviceError* error) {
  auto fail = [error](DeviceError code) {
    if (error) *error = code;
    return std::shared_ptr<Texture>();
  };
  const GlFormat* info = FindGlFormat(format);
  bool scratch = pool == TexturePool::Scratch;
  bool renderTarget = usage & kUsageRenderTarget;
  if (uint32_t(pool) > uint32_t(TexturePool::Scratch) || levels < 0 || width <= 0 || height <= 0 ||
      (usage & ~uint32_t(kUsageRenderTarget | kUsageDynamic | kUsageAutoGenMipmap)) != 0 ||
      (renderTarget && (pool != TexturePool::Default || cube)) || (scratch && cube))
    return fail(kGfxInvalidCall);
  // Past this line info is not null, which the size computation below relies on.
  if (!info || (renderTarget && !CanMake(format, kQueryRenderTarget))) return fail(kGfxNotAvailable);
  int largest = scratch ? kLargestScratchSide : caps.maxTextureSize;
  if (width > largest || height > largest) return fail(kGfxInvalidCall);
  bool onLoader = IsLoaderContextCurrent();
  // Scratch textures need no context and can be made on any thread; the others need one of this
  // device's contexts current.
  if (!scratch && !onLoader && !IsMainContextCurrent()) return fail(kGfxInvalidCall);

  // 0 levels asks for the full chain and a larger count is cut to it: 64 by 64 with 10 levels gets
  // 7. Scratch textures have one level whatever was asked.
  int made = scratch ? 1 : levels == 0 ? ChainLength(width, height) : std::min(levels, ChainLength(width, height));
  int faces = cube ? 6 : 1;
  uint64_t bytes = LevelBytes(width, height, made, info->bytes) * faces;
  std::shared_ptr<Texture> texture(new Texture);
  {
    // The lock ends with this block, so other threads are not held up during the OpenGL calls
    // below.
    std::lock_guard hold(registry->lock);
    // A limit of 0 means no limit.
    if (!scratch && registry->videoMemoryLimit && registry->videoMemory + bytes > registry->videoMemoryLimit)
      return fail(kGfxOutOfVideoMemory);
    texture->mSerial = registry->nextSerial++;
  }
  texture->mWidth = width;
  texture->mHeight = height;
  texture->mLevels = made;
  texture->mFormat = format;
  texture->mUsage = usage;
  texture->mPool = pool;
  texture->mCube = cube;

  if (scratch) {
    try {
      texture->mMemory.assign(size_t(bytes), 0);
    } catch (const std::bad_alloc&) {
      return fail(kErrOutOfMemory);
    }
  } else {
    GLenum bindTarget = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    // Clears older errors, so that the check after the uploads sees only this texture's.
    TakeGlError();
    glGenTextures(1, &texture->mName);
    BindForUpload(bindTarget, texture->mName);
    // A mipmapped minification filter on missing levels samples black: the
    // chain ends where the texture's levels end.
    glTexParameteri(bindTarget, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(bindTarget, GL_TEXTURE_MAX_LEVEL, made - 1);
    // Each parameter is also kept in the texture, so a draw can compare it with the sampler state
    // without asking OpenGL.
    glTexParameteri(bindTarget, GL_TEXTURE_MIN_FILTER, texture->mMinFilter = GL_NEAREST);
    glTexParameteri(bindTarget, GL_TEXTURE_MAG_FILTER, texture->mMagFilter = GL_NEAREST);
    glTexParameteri(bindTarget, GL_TEXTURE_WRAP_S, texture->mWrapS = GL_REPEAT);
    glTexParameteri(bindTarget, GL_TEXTURE_WRAP_T, texture->mWrapT = GL_REPEAT);
    // Allocates storage only; with no pixels given, the contents are undefined until something is
    // uploaded.
    for (int face = 0; face < faces; ++face) {
      GLenum faceTarget = cube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GLenum(GL_TEXTURE_2D);
      for (int level = 0; level < made; ++level)
        glTexImage2D(faceTarget, level, info->internalFormat, std::max(width >> level, 1),
                     std::max(height >> level, 1), 0, info->format, info->type, nullptr);
    }
    // One check covers all faces and levels, since OpenGL keeps an error until it is read.
    GLenum glError = TakeGlError();
    if (glError != GL_NO_ERROR) {
      glDeleteTextures(1, &texture->mName);
      return fail(ErrorFromGl(glError));
    }
    // The main context may bind it as soon as this returns.
    if (onLoader) glFinish();
  }

  // Counted and listed only now, so a failed creation leaves nothing to undo in the registry
  // except a used serial.
  std::lock_guard hold(registry->lock);
  texture->mRegistry = registry;
  // Scratch textures live in ordinary memory and count as 0 bytes of video memory.
  texture->mBytes = scratch ? 0 : bytes;
  registry->videoMemory += texture->mBytes;
  if (pool == TexturePool::Default) ++registry->defaultPoolTextures;
  registry->textures.insert(texture.get());
  if (error) *error = kDeviceOk;
  return texture;
}

// Registry lock held. OpenGL objects are deleted at once when a context of
// this device is current (framebuffers only on the main one, which owns
// them); otherwise the main context deletes them at its next scene.
void DeviceCore::ReleaseTextureObjects(Texture& texture) {
  // On the loader's thread, for example, the texture name is deleted at once while the framebuffer
  // and depth buffer are queued.
  bool main = IsMainContextCurrent();
  bool shared = main || IsLoaderContextCurrent();
  auto release = [this](GLuint& name, bool now, std::vector<GLuint>& later, auto remove) {
    if (!name) return;
    if (now) {
      remove(name);
    } else {
      later.push_back(name);
      registry->hasDead = true;
    }
    // Cleared in both cases, so a second release of the same texture does nothing.
    name = 0;
  };
  release(texture.mName, shared, registry->deadTextures, [](GLuint& n) { glDeleteTextures(1, &n); });
  release(texture.mFramebuffer, main, registry->deadFramebuffers, [](GLuint& n) { gl.DeleteFramebuffers(1, &n); });
  release(texture.mDepthBuffer, main, registry->deadRenderbuffers, [](GLuint& n) { gl.DeleteRenderbuffers(1, &n); });
}

// Every render target draws with a depth buffer of its own size (24 bits,
// else 16): OpenGL cannot pair a framebuffer object with the window's.
DeviceError DeviceCore::EnsureFramebuffer(Texture& texture) {
  // Built on first need and then kept for the texture's life.
  if (texture.mFramebuffer) return kDeviceOk;
  // Scratch textures have no OpenGL name and cannot be drawn to.
  if (!texture.mName) return kGfxInvalidCall;
  GLenum status = 0, glError = GL_NO_ERROR;
  for (GLenum depth : {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT16}) {
    TakeGlError();
    gl.GenFramebuffers(1, &texture.mFramebuffer);
    gl.GenRenderbuffers(1, &texture.mDepthBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, texture.mDepthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, depth, texture.Width(), texture.Height());
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, texture.mFramebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.mName, 0);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, texture.mDepthBuffer);
    status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    glError = TakeGlError();
    // Puts back the framebuffer the device is drawing to, on success and failure alike.
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (status == GL_FRAMEBUFFER_COMPLETE && glError == GL_NO_ERROR) return kDeviceOk;
    gl.DeleteFramebuffers(1, &texture.mFramebuffer);
    gl.DeleteRenderbuffers(1, &texture.mDepthBuffer);
    // Must be zero again, or the test at the top would take the failed framebuffer for a finished
    // one.
    texture.mFramebuffer = texture.mDepthBuffer = 0;
  }
  // Reports the last attempt, the 16-bit one; an OpenGL error takes precedence over an incomplete
  // framebuffer.
  return glError != GL_NO_ERROR ? ErrorFromGl(glError) : kGfxFramebufferIncomplete;
}

bool Device::CheckFormat(PixelFormat format, uint32_t query) const { return mCore->CanMake(format, query); }

std::shared_ptr<Texture> Device::CreateTexture(int width, int height, int levels, uint32_t usage, PixelFormat format,
                                               TexturePool pool, DeviceError* error) {
  return mCore->MakeTexture(width, height, levels, usage, format, pool, false, error);
}

// The edge serves as width and height of all six faces. MakeTexture refuses cubes as render
// targets or in the scratch pool.
std::shared_ptr<Texture> Device::CreateCubeTexture(int edge, int levels, uint32_t usage, PixelFormat format,
                                                   TexturePool pool, DeviceError* error) {
  return mCore->MakeTexture(edge, edge, levels, usage, format, pool, true, error);
}

}  // namespace sys::gfx
