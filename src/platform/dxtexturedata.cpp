/*
 * Keeps one device texture per object in step with engine pixels, which are 32 bits each. SetSize
 * works out the device size and makes the texture, uploads convert pixels on the way up, and Lock
 * gives out either the device's own memory or a converted copy that Unlock writes back. Releasing
 * the device objects keeps the sizes, so Restore can build the texture again after a reset.
 * ChooseFormats has to run before textures are made, because creation reads the three shared
 * formats. Device work nests the renderer mutex within one thread, so that mutex has to be
 * re-entrant.
 */
#include "platform/dxtexturedata.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/assets/assetloaderlink.h"
#include "core/base/log.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "platform/rendererimpl.h"
#include "system/gfx/device.h"
#include "system/gfx/texture.h"

using sys::gfx::PixelFormat;

namespace {

// Shared by all textures and read by the getters without the renderer mutex, hence atomic. Unknown
// means that no format has been chosen.
std::atomic<PixelFormat> gAlphaFormat{PixelFormat::Unknown};
std::atomic<PixelFormat> gRenderTargetFormat{PixelFormat::Unknown};
std::atomic<PixelFormat> gOpaqueFormat{PixelFormat::Unknown};

// The order is the preference: FirstMade stops at the first format the device accepts, so moving
// an entry can change the format of every texture with alpha.
constexpr PixelFormat kAlphaCandidates[] = {
    PixelFormat::A8R8G8B8, PixelFormat::A8B8G8R8, PixelFormat::A1R5G5B5,    PixelFormat::A4R4G4B4,
    PixelFormat::A8R3G3B2, PixelFormat::A2B10G10R10, PixelFormat::A2R10G10B10,
};
constexpr PixelFormat kOpaqueCandidates[] = {
    PixelFormat::X8R8G8B8, PixelFormat::X8B8G8R8, PixelFormat::R8G8B8,
    PixelFormat::R5G6B5,   PixelFormat::X1R5G5B5, PixelFormat::X4R4G4B4,
};

// Sides beyond this are refused before anything is allocated for them.
constexpr int kLargestSide = 16384;

TMutex* RendererMutex() {
  TRenderer* renderer = FindRenderer();
  return renderer ? &renderer->GetMutex() : nullptr;
}

// Asked before the mutex is taken, so that the loader thread gets its refusal instead of waiting
// for a reset to finish.
bool OnHeldLoader() { return GetAssetLoaderLink().IsPausedLoaderThread(); }

void ChangeTextureMemory(int64_t bytes) {
  if (TRendererImpl* impl = GetRendererImpl()) impl->SetTextureMemoryDelta(bytes);
}

// The smallest power of two not below the size, counting from 2.
uint32_t PowerOfTwo(uint32_t size) {
  // 300 gives 512, 256 stays 256 and 1 gives 2. SetSize refuses sides above 16384 first, so the
  // shift cannot overflow here.
  uint32_t p = 2;
  while (p < size) p <<= 1;
  return p;
}

PixelFormat FirstMade(const sys::gfx::Device* device, const PixelFormat* candidates, size_t count, uint32_t query) {
  for (size_t i = 0; i < count; ++i)
    if (device->CheckFormat(candidates[i], query)) return candidates[i];
  return PixelFormat::Unknown;
}

TSurfaceDesc DescOf(const sys::gfx::Texture& texture) {
  return TSurfaceDesc{texture.Format(), texture.Width(), texture.Height()};
}

TLockedSurface Surface(const sys::gfx::LockedRect& locked, PixelFormat format) {
  // The device counts its pitch in pixels while a locked surface wants bytes: a pitch of 256 in a
  // two-byte format becomes 512.
  return TLockedSurface{locked.bits, locked.pitch * sys::gfx::BytesPerPixel(format)};
}

}  // namespace

sys::gfx::Device* GetTextureDevice() {
  TRendererImpl* impl = GetRendererImpl();
  return impl ? impl->GetDevice() : nullptr;
}

// ---- formats -------------------------------------------------------------------

bool TDxTextureData::ChooseFormats(const sys::gfx::Device* device) {
  // Reset first, so that a call without a device leaves no format of an earlier device behind.
  gAlphaFormat = gRenderTargetFormat = gOpaqueFormat = PixelFormat::Unknown;
  if (!device) return false;
  gAlphaFormat = FirstMade(device, kAlphaCandidates, std::size(kAlphaCandidates), 0);
  // Same candidates as for alpha, but asked with the render-target query, so the two formats may
  // differ on one device.
  gRenderTargetFormat =
      FirstMade(device, kAlphaCandidates, std::size(kAlphaCandidates), sys::gfx::kQueryRenderTarget);
  gOpaqueFormat = FirstMade(device, kOpaqueCandidates, std::size(kOpaqueCandidates), 0);
  return gAlphaFormat != PixelFormat::Unknown && gRenderTargetFormat != PixelFormat::Unknown &&
         gOpaqueFormat != PixelFormat::Unknown;
}

PixelFormat TDxTextureData::GetAlphaFormat() { return gAlphaFormat; }
PixelFormat TDxTextureData::GetRenderTargetFormat() { return gRenderTargetFormat; }
PixelFormat TDxTextureData::GetOpaqueFormat() { return gOpaqueFormat; }

bool TDxTextureData::ConvertPixels(const TLockedSurface& locked, const TSurfaceDesc& desc, int width, int height,
                                   bool hasAlpha, const uint32_t* pixels) {
  if (OnHeldLoader()) return false;
  TMutexLock lock(RendererMutex());
  WriteSurfacePixels(locked, desc, width, height, hasAlpha, pixels);
  return true;
}

// ---- life cycle ----------------------------------------------------------------

TDxTextureData::~TDxTextureData() {
  // An open lock has to end while the texture still exists: a converted copy is written back to
  // it, and a lock in place is released on it.
  if (mConverting || mLockedInPlace) Unlock();
  ReleaseDeviceObjects();
  // Takes back what SetSize reported, at the same 4 bytes per pixel whatever the real format. The
  // cast comes before the minus sign because the sizes are unsigned and would wrap.
  ChangeTextureMemory(-int64_t(mDeviceWidth) * mDeviceHeight * 4);
}

std::shared_ptr<sys::gfx::Texture> TDxTextureData::GetSurfaceLevel(sys::DeviceError* error) const {
  // No texture at all is an invalid call, and a texture whose device is gone is a lost device, so
  // a caller can tell the two apart. The error pointer may be null.
  sys::DeviceError result = sys::kDeviceOk;
  if (!mTexture)
    result = sys::kGfxInvalidCall;
  else if (!mTexture->HasDevice())
    result = sys::kGfxDeviceLost;
  if (error) *error = result;
  return result == sys::kDeviceOk ? mTexture : nullptr;
}

void TDxTextureData::ReleaseDeviceObjects() {
  TMutexLock lock(RendererMutex());
  // Drops only this object's reference: a caller still holding the pointer from GetSurfaceLevel
  // keeps the texture alive. The sizes and the renderer's memory figure stay, since SetSize and
  // the destructor settle that figure from the sizes.
  mTexture.reset();
  mDeviceBytes.store(0);
}

size_t TDxTextureData::GetHeldBytes() const { return TTextureData::GetHeldBytes() + mDeviceBytes.load(); }

TSurfaceDesc TDxTextureData::Describe() const {
  return mTexture ? DescOf(*mTexture) : TSurfaceDesc{};
}

std::shared_ptr<sys::gfx::Texture> TDxTextureData::CreateDeviceTexture() {
  if (OnHeldLoader()) return nullptr;
  TMutexLock lock(RendererMutex());
  sys::gfx::Device* device = GetTextureDevice();
  if (!device) return nullptr;
  const bool renderTarget = HasFlag(kTextureRenderTarget), mipmap = HasFlag(kTextureMipmap);
  const bool slow = HasFlag(kTextureSlow), dynamic = HasFlag(kTextureDynamic);
  // Render target wins over alpha: a texture with both flags gets the render-target format.
  PixelFormat format = renderTarget ? GetRenderTargetFormat() : HasFlag(kTextureAlpha) ? GetAlphaFormat()
                                                                                       : GetOpaqueFormat();
  uint32_t usage = mipmap ? uint32_t(sys::gfx::kUsageAutoGenMipmap) : 0u;
  // A render target never gets the dynamic usage as well, even when both flags are set.
  if (renderTarget)
    usage |= sys::gfx::kUsageRenderTarget;
  else if (dynamic)
    usage |= sys::gfx::kUsageDynamic;
  sys::gfx::TexturePool pool = slow                      ? sys::gfx::TexturePool::Scratch
                               : (dynamic || renderTarget) ? sys::gfx::TexturePool::Default
                                                           : sys::gfx::TexturePool::Managed;
  sys::DeviceError error = sys::kDeviceOk;
  std::shared_ptr<sys::gfx::Texture> made =
      device->CreateTexture(int(mDeviceWidth), int(mDeviceHeight), mipmap ? 0 : 1, usage, format, pool, &error);
  if (!made) ReportDeviceError(error, "dxtexturedata", __LINE__);
  return made;
}

bool TDxTextureData::SetSize(int width, int height, bool clear) {
  // Refused before any member changes, so the earlier size and texture stay as they were.
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
    WriteLog("ERROR: a texture of %dx%d pixels is refused", width, height);
    return false;
  }
  // Must come before the sizes are overwritten, because the old figure is computed from them. When
  // Restore calls with an unchanged size, this and the later addition cancel out.
  if (mDeviceWidth && mDeviceHeight) ChangeTextureMemory(-int64_t(mDeviceWidth) * mDeviceHeight * 4);
  mWidth = uint32_t(width);
  mHeight = uint32_t(height);
  mDeviceWidth = mWidth;
  mDeviceHeight = mHeight;
  TRendererImpl* impl = GetRendererImpl();
  // Only the device size is rounded; mWidth and mHeight keep the picture's size. With both limits,
  // 300x200 becomes 512x256 and then 512x512. Squaring comes second and takes the larger side, so
  // the result is still a power of two.
  if (!HasFlag(kTextureSlow) && impl) {
    if (impl->NeedsPow2Textures()) {
      mDeviceWidth = PowerOfTwo(mWidth);
      mDeviceHeight = PowerOfTwo(mHeight);
    }
    if (impl->NeedsSquareTextures() && mDeviceWidth != mDeviceHeight)
      mDeviceWidth = mDeviceHeight = std::max(mDeviceWidth, mDeviceHeight);
  }
  ChangeTextureMemory(int64_t(mDeviceWidth) * mDeviceHeight * 4);
  // Without a device the sizes are still recorded and the answer is true; Restore can make the
  // texture later, as it looks for a missing one.
  if (GetTextureDevice()) {
    mTexture = CreateDeviceTexture();
    // Zeroed before the check, so a failed creation does not leave the old texture's bytes in
    // GetHeldBytes.
    mDeviceBytes.store(0);
    if (!mTexture) return false;
    mLevelCount = mTexture->LevelCount();
    // For 256x256 at 4 bytes this is 262144, and 349525 with a mip chain. The floor of 1 keeps a
    // format without a positive byte size from counting as nothing.
    const size_t level =
        size_t(mDeviceWidth) * mDeviceHeight * size_t(std::max(sys::gfx::BytesPerPixel(mTexture->Format()), 1));
    // A full mip chain adds a third.
    mDeviceBytes.store(mLevelCount > 1 ? level + level / 3 : level);
    if (clear && !HasFlag(kTextureRenderTarget)) Clear();
  }
  return true;
}

void TDxTextureData::Restore() {
  if (mFileName.IsNotEmpty() && !HasFlag(kTextureKeepPixels)) return;
  if (!mTexture && mWidth && mHeight && !SetSize(int(mWidth), int(mHeight), true)) {
    WriteLog("TDxTextureData::Restore: Failed to restore %dx%d texture (%d,%d)", int(mWidth), int(mHeight),
             int(mDeviceWidth), int(mDeviceHeight));
    if (TRenderer* renderer = FindRenderer()) renderer->SetOption("failure", "texture:create");
  }
  // UploadRect reads width times height pixels without knowing the buffer's length, so a kept
  // buffer that is too short must be skipped here.
  if (HasFlag(kTextureKeepPixels) && mTexture && mKeptPixels.size() >= size_t(mWidth) * mHeight)
    UploadRect(int(mWidth), int(mHeight), mKeptPixels.data());
}

// ---- pixels --------------------------------------------------------------------

bool TDxTextureData::UploadRect(int width, int height, const uint32_t* pixels) {
  if (!pixels || width <= 0 || height <= 0 || OnHeldLoader()) return false;
  TMutexLock lock(RendererMutex());
  if (!mTexture) return false;
  const TSurfaceDesc desc = Describe();
  // Pixels that are the level exactly, in the device's layout, go up as they
  // are: no staging copy (a large picture paid for that in fresh memory).
  if (width == desc.width && height == desc.height && desc.format == PixelFormat::A8R8G8B8 &&
      HasFlag(kTextureAlpha) && !mTexture->IsCube() && !HasFlag(kTextureRenderTarget)) {
    // Upload is given no pitch or size, which is why the condition above demands that the pixels
    // match the level exactly.
    const sys::DeviceError error = mTexture->Upload(pixels);
    if (error != sys::kDeviceOk) ReportDeviceError(error, "dxtexturedata", __LINE__);
    return error == sys::kDeviceOk;
  }
  // Writing the whole level needs no read-back of what was there.
  const bool whole = HasFlag(kTextureDynamic) || (width >= desc.width && height >= desc.height);
  sys::gfx::LockedRect locked;
  // A smaller upload locks for reading and writing, so that pixels outside its rectangle survive.
  sys::DeviceError error =
      mTexture->Lock(whole ? sys::gfx::LockMode::WriteOnly : sys::gfx::LockMode::ReadWrite, &locked);
  if (error != sys::kDeviceOk) {
    ReportDeviceError(error, "dxtexturedata", __LINE__);
    return false;
  }
  bool converted = ConvertPixels(Surface(locked, desc.format), desc, width, height, HasFlag(kTextureAlpha), pixels);
  // Runs even when the conversion was refused, or the texture would stay locked. An error here is
  // reported, but the answer remains that of the conversion.
  error = mTexture->Unlock();
  if (error != sys::kDeviceOk) ReportDeviceError(error, "dxtexturedata", __LINE__);
  return converted;
}

bool TDxTextureData::UploadSubRect(const TRect& rect, const uint32_t* pixels, int pitch) {
  // The rectangle is checked against the picture's size, not the possibly larger device size. The
  // pitch counts pixels and may exceed the rectangle's width, but not fall below it.
  if (!pixels || rect.left < 0 || rect.top < 0 || rect.right > int(mWidth) || rect.bottom > int(mHeight) ||
      rect.right <= rect.left || rect.bottom <= rect.top || pitch < rect.right - rect.left || OnHeldLoader())
    return false;
  TMutexLock lock(RendererMutex());
  // An open lock blocks this: a converted copy written back later would overwrite the rectangle.
  if (!mTexture || mConverting || mLockedInPlace) return false;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  const PixelFormat format = mTexture->Format();
  sys::DeviceError error = sys::kDeviceOk;
  if (format == PixelFormat::A8R8G8B8 && HasFlag(kTextureAlpha)) {
    // Engine pixels are this format's pixels.
    error = mTexture->UpdateRect(rect.left, rect.top, width, height, pixels, pitch);
  } else {
    const int bytesPerPixel = sys::gfx::BytesPerPixel(format);
    if (bytesPerPixel <= 0) return false;
    // Rows are packed without gaps: a 10x4 rectangle at two bytes per pixel takes 80 bytes, and
    // row 3 starts at byte 60. The buffer is a member, so its memory serves later uploads too.
    mUpload.resize(size_t(width) * size_t(height) * size_t(bytesPerPixel));
    // Row by row: the source rows lie pitch apart.
    for (int row = 0; row < height; ++row)
      WriteSurfacePixels(TLockedSurface{mUpload.data() + size_t(row) * size_t(width) * size_t(bytesPerPixel),
                                        width * bytesPerPixel},
                         TSurfaceDesc{format, width, 1}, width, 1, HasFlag(kTextureAlpha),
                         pixels + size_t(row) * size_t(pitch));
    error = mTexture->UpdateRect(rect.left, rect.top, width, height, mUpload.data(), width);
  }
  if (error != sys::kDeviceOk) {
    ReportDeviceError(error, "dxtexturedata", __LINE__);
    return false;
  }
  return true;
}

bool TDxTextureData::Lock(uint32_t** pixels, int* pitch, int mode) {
  // One lock at a time: a second call fails until Unlock, because the members describe a single
  // open lock.
  if (!pixels || !pitch || !mTexture || mConverting || mLockedInPlace) return false;
  if (mode < kLockReadWrite || mode > kLockWriteOnly || OnHeldLoader()) return false;
  TMutexLock lock(RendererMutex());
  const TSurfaceDesc desc = Describe();
  const bool renderTarget = HasFlag(kTextureRenderTarget);
  // What is drawn into a render target can be read, not written.
  mReadOnlyLock = renderTarget || mode == kLockReadOnly;
  sys::gfx::LockMode how = mReadOnlyLock             ? sys::gfx::LockMode::ReadOnly
                           : mode == kLockWriteOnly ? sys::gfx::LockMode::WriteOnly
                                                    : sys::gfx::LockMode::ReadWrite;
  sys::gfx::LockedRect locked;
  sys::DeviceError error = mTexture->Lock(how, &locked);
  if (error != sys::kDeviceOk) {
    ReportDeviceError(error, "dxtexturedata", __LINE__);
    return false;
  }
  if (desc.format == PixelFormat::A8R8G8B8) {
    *pixels = static_cast<uint32_t*>(locked.bits);
    *pitch = locked.pitch;
    // Set only once the device lock has succeeded, and the device texture stays locked until
    // Unlock sees this flag.
    mLockedInPlace = true;
    SetState(kTextureLocked, true);
    return true;
  }
  mConversion.assign(size_t(desc.width) * size_t(desc.height), 0);
  // A write-only lock hands out zeros: the caller overwrites them.
  bool read = how == sys::gfx::LockMode::WriteOnly ||
              ExtractSurface(desc, desc.width, desc.height, HasFlag(kTextureAlpha), mConversion.data(),
                             Surface(locked, desc.format));
  // The caller works on mConversion from here on, so the device lock ends at once; Unlock takes a
  // new one through UploadRect if there is anything to write.
  mTexture->Unlock();
  if (!read) {
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<uint32_t>().swap(mConversion);
    return false;
  }
  mConverting = true;
  *pixels = mConversion.data();
  *pitch = desc.width;
  SetState(kTextureLocked, true);
  return true;
}

void TDxTextureData::Unlock() {
  if (mConverting) {
    mConverting = false;
    const TSurfaceDesc desc = Describe();
    // Sends the whole level, so UploadRect can lock for writing only. A read-only lock skips this,
    // and the caller's changes to the copy are lost.
    if (!mReadOnlyLock) UploadRect(desc.width, desc.height, mConversion.data());
    std::vector<uint32_t>().swap(mConversion);
  } else if (mLockedInPlace) {
    mLockedInPlace = false;
    TMutexLock lock(RendererMutex());
    // The texture may have been released while it was locked, and then there is nothing left to
    // unlock.
    if (mTexture) {
      sys::DeviceError error = mTexture->Unlock();
      if (error != sys::kDeviceOk) ReportDeviceError(error, "dxtexturedata", __LINE__);
    }
  }
  SetState(kTextureLocked, false);
}

void TDxTextureData::Clear() {
  if (HasFlag(kTextureRenderTarget) || !mTexture || OnHeldLoader()) return;
  TMutexLock lock(RendererMutex());
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!Lock(&pixels, &pitch, kLockWriteOnly)) {
    WriteLog("TDxTextureData::Clear failed to lock");
    return;
  }
  // Rows step by the pitch because the device texture can be wider than the picture, such as 512
  // for 300; only the picture's own part is zeroed.
  for (uint32_t y = 0; y < mHeight; ++y) std::memset(pixels + size_t(y) * size_t(pitch), 0, size_t(mWidth) * 4);
  Unlock();
}

bool TDxTextureData::CopyTo(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) {
  if (!destination || OnHeldLoader()) return false;
  TMutexLock lock(RendererMutex());
  uint32_t* from = nullptr;
  int fromPitch = 0;
  if (!Lock(&from, &fromPitch, kLockReadOnly)) return false;
  uint32_t* to = nullptr;
  int toPitch = 0;
  const bool copied = destination->Lock(&to, &toPitch, kLockReadWrite);
  if (copied) {
    // No source rectangle means the whole picture. The clipping moves both sides together: with x
    // at -10 and a rectangle starting at 0, left becomes 10, and source column 10 lands in
    // destination column 0. If nothing overlaps, the loops do not run and the answer is still
    // true.
    TRect rect = source ? *source : TRect(0, 0, int(mWidth), int(mHeight));
    // Whatever the caller clipped, nothing is read or written outside
    // either image.
    int left = std::max({rect.left, 0, rect.left - x});
    int top = std::max({rect.top, 0, rect.top - y});
    int right = std::min({rect.right, int(mWidth), rect.left - x + destination->GetWidth()});
    int bottom = std::min({rect.bottom, int(mHeight), rect.top - y + destination->GetHeight()});
    for (int sy = top; sy < bottom; ++sy)
      for (int sx = left; sx < right; ++sx)
        to[size_t(y + sy - rect.top) * size_t(toPitch) + size_t(x + sx - rect.left)] =
            from[size_t(sy) * size_t(fromPitch) + size_t(sx)];
    destination->Unlock();
  }
  // Reached also when the destination refused its lock, so this texture is not left locked.
  Unlock();
  return copied;
}
