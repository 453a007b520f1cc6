// Loading a surface texture's image file into its texture data: the image
// options become flags, the reader and the mask come from the image layer,
// then the size rule, the device texture and the upload.
#include <memory>
#include <vector>

#include "core/assets/assetloaderlink.h"
#include "core/assets/assetname.h"
#include "core/base/log.h"
#include "core/image/imagefile.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"
#include "core/settings/settings.h"

namespace {

// Decodes straight into engine pixels. The readers write every row, so the
// storage is not cleared first (a large picture would pay for that twice).
class TPixelBufferSink : public TImageSink {
 public:
  TPixelRows Allocate(uint32_t width, uint32_t height) override {
    count = size_t(width) * height;
    pixels.reset(new uint32_t[count]);
    return {reinterpret_cast<uint8_t*>(pixels.get()), size_t(width) * 4};
  }
  std::unique_ptr<uint32_t[]> pixels;
  size_t count = 0;
};

// Device work refused on the paused loader thread is not an error: the load
// is put back and repeated.
bool FailUnlessPaused(const char* why, const TString& fileName) {
  if (!GetAssetLoaderLink().IsPausedLoaderThread()) WriteLog("ERROR: TTextureData::LoadFromFile: %s: %s", why, fileName);
  return false;
}

// The mask a file name's options name, else the one given.
TString MaskFor(const TString& options, const TString& maskName) {
  TString mask = maskName;
  GetImageOptionValue(options, "mask", mask);
  return mask;
}

}  // namespace

struct TTextureData::TPreparedImage {
  TString fileName, maskName;
  bool loaded = false;
  TImageFileInfo info;
  TPixelBufferSink image;
};

TString GetTextureKey(const TString& imageName) {
  TString base, options;
  SplitImageName(imageName, base, options);
  if (options.IsEmpty()) return imageName;
  TAssetOptions read;
  if (HasImageOption(options, "noalpha"))
    read.insert("noalpha");
  else if (HasImageOption(options, "alpha"))
    read.insert("alpha");
  if (HasImageOption(options, "mipmap")) read.insert("mipmap");
  if (HasImageOption(options, "slow") || HasImageOption(options, "simple")) read.insert("slow");
  if (TString mask; GetImageOptionValue(options, "mask", mask)) read.insert("mask=" + mask);
  return base + JoinAssetOptions(read);
}

TTextureData::TTextureData() = default;
TTextureData::~TTextureData() = default;

void TTextureData::PrepareFromFile(const TString& fileName, const TString& maskName) {
  TString base, options;
  SplitImageName(fileName, base, options);
  auto prepared = std::make_unique<TPreparedImage>();
  prepared->fileName = fileName;
  prepared->maskName = MaskFor(options, maskName);
  prepared->loaded = LoadImageFile(fileName, prepared->maskName, prepared->image, prepared->info);
  std::lock_guard hold(mDecodedPictureLock);
  mDecodedPicture = std::move(prepared);
}

void TTextureData::DropPrepared() {
  std::unique_ptr<TPreparedImage> dropped;
  std::lock_guard hold(mDecodedPictureLock);
  dropped.swap(mDecodedPicture);
}

bool TTextureData::HasPrepared() {
  std::lock_guard hold(mDecodedPictureLock);
  return mDecodedPicture != nullptr;
}

bool TTextureData::LoadFromFile(const TString& fileName, const TString& maskName) {
  TString base, options;
  SplitImageName(fileName, base, options);
  if (HasImageOption(options, "slow") || HasImageOption(options, "simple")) SetFlag(kTextureSlow, true);
  const bool noAlpha = HasImageOption(options, "noalpha");
  if (noAlpha || HasImageOption(options, "alpha")) {
    SetFlag(kTextureAlpha, !noAlpha);
    SetFlag(kTextureAutoAlpha, false);
  }
  if (HasImageOption(options, "mipmap")) SetFlag(kTextureMipmap, true);
  TString mask = maskName;
  if (GetImageOptionValue(options, "mask", mask)) {
    SetFlag(kTextureAlpha, true);
    SetFlag(kTextureAutoAlpha, false);
  }

  // Decoded ahead by a helper thread, or read here.
  std::unique_ptr<TPreparedImage> prepared;
  {
    std::lock_guard hold(mDecodedPictureLock);
    prepared = std::move(mDecodedPicture);
  }
  if (!prepared || prepared->fileName != fileName || prepared->maskName != mask) {
    prepared = std::make_unique<TPreparedImage>();
    prepared->loaded = LoadImageFile(fileName, mask, prepared->image, prepared->info);
  }
  TPixelBufferSink& image = prepared->image;
  const TImageFileInfo& info = prepared->info;
  if (!prepared->loaded) {
    if (info.format != TImageFormat::Pvr) return false;
    mFileName = fileName;
    mMaskName = info.maskName;
    return LoadPvr(info.fileName, info.maskName);
  }
  switch (info.format) {
    case TImageFormat::Jpeg:
      if (info.maskBeside) {
        SetFlag(kTextureAlpha, !noAlpha);
        SetFlag(kTextureAutoAlpha, false);
      }
      break;
    case TImageFormat::Jp2:
      // A reset uploads these again instead of decoding the file anew.
      SetFlag(kTextureKeepPixels, true);
      [[fallthrough]];
    default:
      if (HasFlag(kTextureAutoAlpha)) SetFlag(kTextureAlpha, info.hasAlpha);
      break;
  }

  const int width = int(info.width), height = int(info.height);
  const int largest = TTexture::GetMaxSize();
  if ((width > largest || height > largest) && !HasFlag(kTextureSlow)) {
    if (!IsEnabled("autoslow")) {
      WriteLog("ERROR: TTextureData::LoadFromFile: %s is %dx%d, larger than %d pixels, and \"autoslow\" is off",
               fileName, width, height, largest);
      return false;
    }
    SetFlag(kTextureSlow, true);
  }

  mFileName = fileName;
  mMaskName = info.maskName;
  if (!SetSize(width, height, false)) return FailUnlessPaused("no texture could be made", fileName);
  if (HasDeviceTexture() && !UploadRect(width, height, image.pixels.get()))
    return FailUnlessPaused("the pixels could not be uploaded", fileName);
  if (HasFlag(kTextureKeepPixels))
    mKeptPixels.assign(image.pixels.get(), image.pixels.get() + image.count);
  else
    std::vector<uint32_t>().swap(mKeptPixels);
  return true;
}
