/*
 * Moves pixels between the caller and a texture, which lives either in OpenGL or, when it is not
 * drawable, in plain memory. Lock hands out a staging copy that Unlock uploads, while Upload and
 * UpdateRect write directly. Writes to OpenGL share one order: find the device whose context is
 * current, call BeforeWrite, upload, rebuild the lower levels, then raise mGeneration. That last
 * step is how the frame comparison learns of new pixels. The registry, shared with the device
 * under a lock, tells whether the device still exists.
 */
#include "system/gfx/texture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "system/gfx/devicecore.h"
#include "system/gfx/pixelformats.h"

namespace sys::gfx {

// The registry's totals and the OpenGL objects are given back under the same lock that guards the
// core pointer.
Texture::~Texture() {
  if (!mRegistry) return;
  std::lock_guard hold(mRegistry->lock);
  DeviceCore* core = mRegistry->core;
  if (!core) return;  // the device went first and took the objects with it
  mRegistry->textures.erase(this);
  mRegistry->videoMemory -= mBytes;
  if (mPool == TexturePool::Default) --mRegistry->defaultPoolTextures;
  core->ReleaseTextureObjects(*this);
}

bool Texture::HasDevice() const {
  if (!mRegistry) return false;
  std::lock_guard hold(mRegistry->lock);
  return mRegistry->core != nullptr;
}

// Draws held for the frame were made with the pixels the texture has now;
// they go first. The loader's context is to write only textures not yet
// drawn, whose pixels no held call can have read: one that writes a drawn
// texture is counted.
void Texture::BeforeWrite(DeviceCore* core) const {
  if (core->IsMainContextCurrent())
    core->DrawHeld();
  else if (mDrawn.load(std::memory_order_relaxed))
    mRegistry->loaderWritesOfDrawn.fetch_add(1, std::memory_order_relaxed);
}

// Null when the device is gone or when neither of its contexts is current on this thread, as
// OpenGL calls would then have no proper context. Callers check mRegistry first.
DeviceCore* Texture::CurrentDevice() const {
  DeviceCore* core = nullptr;
  {
    std::lock_guard hold(mRegistry->lock);
    core = mRegistry->core;
  }
  if (!core) return nullptr;
  return core->IsMainContextCurrent() || core->IsLoaderContextCurrent() ? core : nullptr;
}

// One lock at a time, and faces 1 to 5 exist only on a cube. The bits stay valid until Unlock, and
// the pitch is counted in pixels, not bytes.
DeviceError Texture::Lock(LockMode mode, LockedRect* out, int face) {
  if (!out || mLocked || uint32_t(mode) > uint32_t(LockMode::WriteOnly) || face < 0 || face >= (mCube ? 6 : 1) ||
      !mRegistry)
    return kGfxInvalidCall;
  bool renderTarget = mUsage & kUsageRenderTarget;
  // A render target can be read through a lock but never written, whatever the mode asked for.
  mLockReadOnly = renderTarget || mode == LockMode::ReadOnly;
  if (!IsDrawable()) {  // memory only: no device needed
    out->bits = mMemory.data();
    out->pitch = mWidth;
    mLocked = true;
    return kDeviceOk;
  }
  DeviceCore* core = CurrentDevice();
  if (!core) return kGfxInvalidCall;
  size_t faceBytes = size_t(mWidth) * size_t(mHeight) * size_t(BytesPerPixel(mFormat));
  try {
    // A WriteOnly lock starts from zeros, not from the texture's pixels. Unlock uploads the whole
    // face, so pixels the caller leaves alone become zero.
    mStaging.assign(faceBytes, 0);
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  }
  if (renderTarget || mode != LockMode::WriteOnly) {
    const GlFormat* info = FindGlFormat(mFormat);
    GLenum faceTarget = mCube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GLenum(GL_TEXTURE_2D);
    // Takes any earlier error out of the way, so the check below reports only this read.
    TakeGlError();
    core->BindForUpload(mCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, mName);
    glGetTexImage(faceTarget, 0, info->format, info->type, mStaging.data());
    if (GLenum error = TakeGlError(); error != GL_NO_ERROR) {
      // Swapping with an empty vector frees the memory, which clear() would not promise.
      std::vector<uint8_t>().swap(mStaging);
      return ErrorFromGl(error);
    }
  }
  mLockedFace = face;
  mLocked = true;
  out->bits = mStaging.data();
  out->pitch = mWidth;
  return kDeviceOk;
}

DeviceError Texture::Upload(const void* bits) {
  if (!bits || mLocked || mCube || (mUsage & kUsageRenderTarget) || !mRegistry) return kGfxInvalidCall;
  const size_t bytes = size_t(mWidth) * size_t(mHeight) * size_t(BytesPerPixel(mFormat));
  if (!IsDrawable()) {
    std::memcpy(mMemory.data(), bits, std::min(bytes, mMemory.size()));
    return kDeviceOk;
  }
  DeviceCore* core = CurrentDevice();
  if (!core) return kGfxInvalidCall;
  BeforeWrite(core);
  const GlFormat* info = FindGlFormat(mFormat);
  TakeGlError();
  core->BindForUpload(GL_TEXTURE_2D, mName);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mWidth, mHeight, info->format, info->type, bits);
  if (mLevels > 1) gl.GenerateMipmap(GL_TEXTURE_2D);
  GLenum error = TakeGlError();
  if (!core->IsMainContextCurrent()) glFinish();
  // Raised even after an OpenGL error, so a draw with this texture no longer matches its earlier
  // mark and is drawn again.
  mGeneration.fetch_add(1, std::memory_order_release);
  return ErrorFromGl(error);
}

DeviceError Texture::Unlock() {
  if (!mLocked) return kGfxInvalidCall;
  // The lock ends here whatever follows: if no context is current below, the edits are discarded
  // and the caller has to lock again.
  mLocked = false;
  if (!IsDrawable()) return kDeviceOk;
  std::vector<uint8_t> pixels;
  // Takes the staging memory out of the texture, so it is freed on every return from here.
  pixels.swap(mStaging);
  if (mLockReadOnly) return kDeviceOk;
  DeviceCore* core = CurrentDevice();
  if (!core) return kGfxInvalidCall;
  BeforeWrite(core);
  const GlFormat* info = FindGlFormat(mFormat);
  GLenum bindTarget = mCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  GLenum faceTarget = mCube ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + mLockedFace) : GLenum(GL_TEXTURE_2D);
  TakeGlError();
  core->BindForUpload(bindTarget, mName);
  glTexSubImage2D(faceTarget, 0, 0, 0, mWidth, mHeight, info->format, info->type, pixels.data());
  // Lower levels cannot be locked: they always follow level 0.
  if (mLevels > 1) gl.GenerateMipmap(bindTarget);
  GLenum error = TakeGlError();
  // Another context sees the new pixels once they are complete.
  if (!core->IsMainContextCurrent()) glFinish();
  mGeneration.fetch_add(1, std::memory_order_release);
  return ErrorFromGl(error);
}

// Pitch is the source's row length in pixels. Comparing width with mWidth - x rather than x +
// width with mWidth cannot overflow, since x is already known not to be negative.
DeviceError Texture::UpdateRect(int x, int y, int width, int height, const void* bits, int pitch) {
  if (!bits || mLocked || mCube || (mUsage & kUsageRenderTarget) || !mRegistry || x < 0 || y < 0 || width <= 0 ||
      height <= 0 || width > mWidth - x || height > mHeight - y || pitch < width)
    return kGfxInvalidCall;
  const size_t bytesPerPixel = size_t(BytesPerPixel(mFormat));
  if (!IsDrawable()) {
    // In a texture 8 pixels wide at 2 bytes each, a rectangle at x 2, y 1 starts at byte (1 * 8 +
    // 2) * 2 = 20.
    for (int row = 0; row < height; ++row)
      std::memcpy(mMemory.data() + (size_t(y + row) * size_t(mWidth) + size_t(x)) * bytesPerPixel,
                  static_cast<const uint8_t*>(bits) + size_t(row) * size_t(pitch) * bytesPerPixel,
                  size_t(width) * bytesPerPixel);
    return kDeviceOk;
  }
  DeviceCore* core = CurrentDevice();
  if (!core) return kGfxInvalidCall;
  BeforeWrite(core);
  const GlFormat* info = FindGlFormat(mFormat);
  TakeGlError();
  core->BindForUpload(GL_TEXTURE_2D, mName);
  // Lets OpenGL step over the rest of each source row. The setting belongs to the context, so it
  // goes back to 0 afterwards or later uploads would read their rows at this length.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, info->format, info->type, bits);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (mLevels > 1) gl.GenerateMipmap(GL_TEXTURE_2D);
  GLenum error = TakeGlError();
  if (!core->IsMainContextCurrent()) glFinish();
  mGeneration.fetch_add(1, std::memory_order_release);
  return ErrorFromGl(error);
}

}  // namespace sys::gfx
