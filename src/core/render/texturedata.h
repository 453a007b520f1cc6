#pragma once
// TTextureData: the device side of a surface texture, behind a
// device-independent interface. It keeps the image's names, its size and the
// (possibly larger) size of the device texture, the texture's flags and,
// when asked, its pixels for a restore; the device implementation owns the
// device texture, converts the engine's pixels into the device's format and
// back, and recreates itself after a device reset.
//
// Pixel buffers are engine pixels: 32 bits, one little-endian 0xAARRGGBB word
// per pixel, rows top to bottom, packed unless a pitch (in pixels) is given.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

class TTexture;

// Texture flags, from the lowest bit.
enum TTextureFlags : uint8_t {
  kTextureSizeDiffers = 0x01,   // the texture-coordinate scales are in use
  kTextureRenderTarget = 0x02,
  kTextureAlpha = 0x04,
  kTextureAutoAlpha = 0x08,     // the image decides whether there is alpha
  kTextureMipmap = 0x10,
  kTextureSlow = 0x20,          // kept for CPU access, never drawn
  kTextureDynamic = 0x40,
  kTextureKeepPixels = 0x80,    // keep the pixels to upload again after a reset
};

// State flags.
enum TTextureStateFlags : uint8_t { kTextureCreatedBlank = 0x01, kTextureLocked = 0x02 };

// Lock modes.
enum TLockMode : int { kLockReadWrite = 0, kLockReadOnly = 1, kLockWriteOnly = 2 };

class TTextureData {
 public:
  TTextureData();
  virtual ~TTextureData();
  TTextureData(const TTextureData&) = delete;
  TTextureData& operator=(const TTextureData&) = delete;

  // Releases the device texture (the sizes, flags and kept pixels stay).
  virtual void ReleaseDeviceObjects() = 0;
  // Recreates the device texture after a reset.
  virtual void Restore() = 0;
  // Converts width x height pixels into level 0 from its top-left corner.
  virtual bool UploadRect(int width, int height, const uint32_t* pixels) = 0;
  // Converts the pixels of the rectangle (pixels at its top-left corner,
  // pitch in pixels) into level 0 at the rectangle, leaving the rest as it
  // is; false when the rectangle leaves the image or nothing was written.
  virtual bool UploadSubRect(const TRect& rect, const uint32_t* pixels, int pitch) {
    (void)rect, (void)pixels, (void)pitch;
    return false;
  }
  // Sets the image size, derives the device size and, with a device, creates
  // the texture (cleared when asked). true also without a device.
  virtual bool SetSize(int width, int height, bool clear) = 0;
  // Copies a rectangle (the whole image when null) of this texture's pixels
  // into the destination at (x, y). The caller clips. false when either
  // texture could not be locked.
  virtual bool CopyTo(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) = 0;
  // Sets every image pixel to zero.
  virtual void Clear() = 0;
  // CPU access to level 0; the pitch counts pixels. Modes: TLockMode.
  virtual bool Lock(uint32_t** pixels, int* pitch, int mode) = 0;
  virtual void Unlock() = 0;
  virtual void PreLoad() {}
  // This platform loads no PVR images: logs and answers false.
  virtual bool LoadPvr(const TString& colorFile, const TString& alphaFile);
  // Whether a device texture exists behind the image.
  virtual bool HasDeviceTexture() const { return false; }
  // The bytes the texture keeps while it lives: its kept pixels, and the
  // device texture where the device's memory is the process's.
  virtual size_t GetHeldBytes() const { return mKeptPixels.capacity() * sizeof(uint32_t); }

  // Reads the image file (options after "?": "slow", "simple", "alpha",
  // "noalpha", "mipmap", "mask=<file>") with its mask into the flags, the
  // size and the device texture. Fails (false, logged unless the paused
  // loader thread's device work was refused) for a missing or unreadable
  // file, an image larger than the largest texture side unless "autoslow"
  // makes it slow, or a device that made no texture for it. Without a device
  // it succeeds: the texture is made once the device is there.
  bool LoadFromFile(const TString& fileName, const TString& maskName);
  // The file's decoding ahead of LoadFromFile (no device, no flags), kept for
  // it: a later LoadFromFile of the same names takes it instead of reading
  // the file. Any thread.
  void PrepareFromFile(const TString& fileName, const TString& maskName);
  // Frees the decoding PrepareFromFile kept, when no load is to take it.
  void DropPrepared();
  // Whether a decoding waits for LoadFromFile.
  bool HasPrepared();

  const TString& GetFileName() const { return mFileName; }
  void SetFileName(const TString& name) { mFileName = name; }
  const TString& GetMaskName() const { return mMaskName; }
  void SetMaskName(const TString& name) { mMaskName = name; }

  int GetWidth() const { return int(mWidth); }
  int GetHeight() const { return int(mHeight); }
  // The size of the device texture behind the image.
  TPoint GetDeviceSize() const { return TPoint(int32_t(mDeviceWidth), int32_t(mDeviceHeight)); }

  bool HasFlag(uint8_t flag) const { return (mFlags & flag) != 0; }
  void SetFlag(uint8_t flag, bool on) { mFlags = on ? uint8_t(mFlags | flag) : uint8_t(mFlags & ~flag); }
  uint8_t GetFlags() const { return mFlags; }
  bool HasState(uint8_t flag) const { return (mState & flag) != 0; }
  void SetState(uint8_t flag, bool on) { mState = on ? uint8_t(mState | flag) : uint8_t(mState & ~flag); }

  // Offset u, offset v, scale u, scale v: where the image lies in the device
  // texture; (0, 0, 1, 1) unless the sizes differ.
  const float* GetTexCoordRect() const { return mTexCoords; }
  void SetTexCoordRect(float offsetU, float offsetV, float scaleU, float scaleV);
  // Follows the image and device sizes: the size-differs flag and the scales.
  void UpdateTexCoordScale();

  std::vector<uint32_t>& KeptPixels() { return mKeptPixels; }

 protected:
  TString mFileName;
  TString mMaskName;
  // Read by the main thread while the loader thread may be setting them.
  std::atomic<uint32_t> mWidth{0}, mHeight{0};
  uint32_t mDeviceWidth = 0, mDeviceHeight = 0;
  std::vector<uint32_t> mKeptPixels;
  // The picture PrepareFromFile decoded (and its mask), until LoadFromFile takes it.
  struct TPreparedImage;
  std::mutex mDecodedPictureLock;
  std::unique_ptr<TPreparedImage> mDecodedPicture;
  float mTexCoords[4] = {0, 0, 1, 1};
  uint8_t mFlags = 0;
  uint8_t mState = 0;
};

// The name a file texture goes by: the image name before its "?", then only
// the options LoadFromFile reads, each once, in set order and lower case:
// "alpha" unless "noalpha" stands there too, "mask=" with the first mask
// named, "mipmap", "noalpha", and "slow" for "slow" or "simple". Names that
// differ in other words ("noqueue", "proxyload", anything) load the same
// pixels, so they share one texture.
TString GetTextureKey(const TString& imageName);

// The platform installs the maker of its texture data at start-up.
using TTextureDataFactory = std::function<std::unique_ptr<TTextureData>()>;
void SetTextureDataFactory(TTextureDataFactory factory);
bool HasTextureDataFactory();
// A new texture data object; null before the platform installed its maker.
std::unique_ptr<TTextureData> CreateTextureData();
