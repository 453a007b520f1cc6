#pragma once
// TDxTextureData: the texture data of a surface texture on the graphics
// device. It owns one device texture (one mip chain) in the format the
// texture's flags ask for, converts engine pixels into that format and back,
// and recreates itself after a device reset. The module also chooses, once
// per device, the three formats all textures use.
//
// Device work runs under the renderer mutex; work asked for by the loader
// thread while a reset holds it is refused (false, no log line).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/render/texturedata.h"
#include "platform/dxpixelformats.h"
#include "system/gfx/gfxtypes.h"
#include "system/os/deviceerror.h"

namespace sys::gfx {
class Device;
class Texture;
}  // namespace sys::gfx

class TDxTextureData : public TTextureData {
 public:
  TDxTextureData() = default;
  ~TDxTextureData() override;

  void ReleaseDeviceObjects() override;
  // A texture loaded from a file is left to its owner, which reloads it;
  // blank textures come back cleared, kept pixels are uploaded again.
  void Restore() override;
  bool UploadRect(int width, int height, const uint32_t* pixels) override;
  bool UploadSubRect(const TRect& rect, const uint32_t* pixels, int pitch) override;
  bool SetSize(int width, int height, bool clear) override;
  bool CopyTo(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) override;
  void Clear() override;
  // A8R8G8B8 textures are locked in place; other formats hand out a
  // converted copy. A render target's lock only reads.
  bool Lock(uint32_t** pixels, int* pitch, int mode) override;
  void Unlock() override;
  bool HasDeviceTexture() const override { return mTexture != nullptr; }
  // With the device texture's levels: the device keeps them in the
  // process's memory (the software renderer), or a copy of them there.
  size_t GetHeldBytes() const override;

  // Level 0 of the device texture as a surface of the device; null without
  // one, or (with the error) when the device that made it is gone.
  std::shared_ptr<sys::gfx::Texture> GetSurfaceLevel(sys::DeviceError* error = nullptr) const;
  const std::shared_ptr<sys::gfx::Texture>& GetDeviceTexture() const { return mTexture; }
  int GetLevelCount() const { return mLevelCount; }

  // Picks the alpha, render-target and opaque texture formats for the
  // device: for each the first candidate the device can make. true when all
  // three were found (a format not found stays Unknown).
  static bool ChooseFormats(const sys::gfx::Device* device);
  static sys::gfx::PixelFormat GetAlphaFormat();
  static sys::gfx::PixelFormat GetRenderTargetFormat();
  static sys::gfx::PixelFormat GetOpaqueFormat();
  // Writes engine pixels into a locked surface (WriteSurfacePixels), under
  // the renderer mutex; refused on the loader thread while it is held.
  static bool ConvertPixels(const TLockedSurface& locked, const TSurfaceDesc& desc, int width, int height,
                            bool hasAlpha, const uint32_t* pixels);

 private:
  std::shared_ptr<sys::gfx::Texture> CreateDeviceTexture();
  TSurfaceDesc Describe() const;

  std::shared_ptr<sys::gfx::Texture> mTexture;
  int mLevelCount = 0;
  // What the device texture's levels take; read without the renderer's lock.
  std::atomic<size_t> mDeviceBytes{0};
  std::vector<uint32_t> mConversion;  // the copy a lock hands out for other formats
  std::vector<uint8_t> mUpload;       // a rectangle in the device's format on its way up
  bool mConverting = false;
  bool mReadOnlyLock = false;
  bool mLockedInPlace = false;
};

// The graphics device textures are made on; null without one.
sys::gfx::Device* GetTextureDevice();
