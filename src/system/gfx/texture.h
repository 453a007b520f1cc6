#pragma once
// A texture of the graphics device (plain or cube), made by
// Device::CreateTexture or Device::CreateCubeTexture and held by shared
// pointer; the device keeps a reference while the texture is set on a stage
// or as the render target. It may be made, locked and released on the main
// thread or on the loader thread with its context bound (LoaderContext).
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "system/gfx/gfxtypes.h"
#include "system/os/deviceerror.h"

namespace sys::gfx {

struct DeviceCore;
struct TextureRegistry;

class Texture {
 public:
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // Levels as made: 1, or the whole chain down to 1 x 1.
  int LevelCount() const { return mLevels; }
  PixelFormat Format() const { return mFormat; }
  uint32_t Usage() const { return mUsage; }
  TexturePool Pool() const { return mPool; }
  bool IsCube() const { return mCube; }
  bool IsLocked() const { return mLocked; }
  // Whether the device that made the texture still exists.
  bool HasDevice() const;

  // CPU access to level 0 (of one face of a cube: 0..5 = +X, -X, +Y, -Y, +Z,
  // -Z) in the texture's own format, rows top to bottom, pitch in pixels.
  // ReadWrite and ReadOnly hand out the current pixels; WriteOnly hands out
  // zeros. A render target's lock is always read-only: it shows what was
  // drawn into it, and writes are dropped at Unlock.
  DeviceError Lock(LockMode mode, LockedRect* out, int face = 0);
  // Uploads what was written (not after a read-only lock); the lower levels
  // of a mipmapped texture follow. On the loader context the upload
  // is finished before this returns, so another context may draw it at once.
  DeviceError Unlock();
  // Writes a rectangle of level 0 from bits in the texture's own format,
  // rows top to bottom, pitch in pixels, without reading or writing the rest
  // (the lower levels of a mipmapped texture follow). Not while locked, not
  // into a cube or a render target.
  DeviceError UpdateRect(int x, int y, int width, int height, const void* bits, int pitch);
  // What a write-only lock of level 0 that writes every pixel, and its
  // Unlock, do, straight from the caller's pixels (rows top to bottom, packed,
  // in the texture's format) without a copy in between. Not for cubes or
  // render targets, nor while locked.
  DeviceError Upload(const void* bits);

 private:
  friend struct DeviceCore;
  friend class Device;
  Texture() = default;

  bool IsDrawable() const { return mPool != TexturePool::Scratch; }
  // The device while it lives and one of its contexts is current here.
  DeviceCore* CurrentDevice() const;
  // Before a write of the pixels: on the main context the held calls that
  // may draw the old ones go first; on the loader's, a texture drawn already
  // is counted (the still frames rely on the loader filling only new ones).
  void BeforeWrite(DeviceCore* core) const;

  std::shared_ptr<TextureRegistry> mRegistry;
  uint64_t mSerial = 0;
  int mWidth = 0, mHeight = 0, mLevels = 1;
  PixelFormat mFormat = PixelFormat::Unknown;
  uint32_t mUsage = 0;
  TexturePool mPool = TexturePool::Managed;
  bool mCube = false;
  uint64_t mBytes = 0;  // counted against the video-memory limit

  uint32_t mName = 0;          // the GL texture, shared by both contexts
  uint32_t mFramebuffer = 0;   // render targets: made on the main context
  uint32_t mDepthBuffer = 0;
  // Sampling parameters as last set in the texture object (GL keeps them per
  // texture, the device per sampler).
  int32_t mMinFilter = 0, mMagFilter = 0, mWrapS = 0, mWrapT = 0;
  // Raised by every upload, so the main context binds the texture afresh.
  std::atomic<uint32_t> mGeneration{0};
  // Set by the first draw that reads the texture.
  std::atomic<bool> mDrawn{false};

  std::vector<uint8_t> mMemory;  // Scratch pool: the pixels themselves
  std::vector<uint8_t> mStaging; // while locked
  bool mLocked = false;
  bool mLockReadOnly = false;
  int mLockedFace = 0;
};

}  // namespace sys::gfx
