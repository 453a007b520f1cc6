/*
 * Loads an image and merges an optional mask into its alpha. LoadImageFile settles the file names
 * first, filling info as it goes, then decodes the image into the caller's sink through a
 * recording wrapper. The mask is decoded into a temporary image and its red bytes are copied over
 * the alpha in place. The sink's rows must therefore stay valid until LoadImageFile returns, not
 * just until the reader is done.
 */
#include "core/image/imagefile.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/files/pathalias.h"
#include "core/image/imagecodecs.h"

namespace {

// Passes rows through and remembers them, for the mask merge.
class TRecordingSink : public TImageSink {
 public:
  explicit TRecordingSink(TImageSink& target) : mTarget(target) {}
  TPixelRows Allocate(uint32_t width, uint32_t height) override {
    rows = mTarget.Allocate(width, height);
    this->width = width;
    this->height = height;
    return rows;
  }

  TPixelRows rows;
  uint32_t width = 0, height = 0;

 private:
  TImageSink& mTarget;
};

bool ReadImage(TImageFormat format, const TString& fileName, TImageSink& sink, bool* hasAlpha) {
  switch (format) {
    case TImageFormat::Png: return LoadPng(fileName, sink, hasAlpha);
    case TImageFormat::Jpeg: return LoadJpeg(fileName, sink);
    case TImageFormat::Jp2: return LoadJp2(fileName, sink, hasAlpha);
    default: return false;
  }
}

// "pic.jpg" -> "pic.mask.png"; the name ends in ".jpg" in some case.
TString BesideMaskName(const TString& jpegName) {
  // Cutting four characters works because the name carries no options: it was found from the base
  // alone.
  std::string_view text = jpegName.View();
  return TString(text.substr(0, text.size() - 4)) + ".mask.png";
}

// Where the sizes differ only the overlap is merged.
void MergeMask(const TRecordingSink& image, const TPixelImage& mask, const TString& name, const TString& maskName) {
  if (image.width != mask.GetWidth() || image.height != mask.GetHeight())
    WriteLog("ERROR: Attempting to merge two textures that don't have identical dimensions! [%s][%s]", name,
             maskName);
  // A 64 x 64 image with a 32 x 64 mask changes only in its left 32 columns; an empty mask makes
  // both loops run zero times.
  uint32_t width = std::min(image.width, mask.GetWidth());
  uint32_t height = std::min(image.height, mask.GetHeight());
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* out = image.rows.Row(y);
    const uint8_t* in = mask.GetPixels() + y * mask.GetRowBytes();
    // Byte 2 is red and byte 3 alpha, so a mask pixel of 0xFF800000 gives the image pixel an alpha
    // of 128.
    for (uint32_t x = 0; x < width; ++x) out[x * 4 + 3] = in[x * 4 + 2];
  }
}

bool Fail(const char* why, const TString& name) {
  WriteLog("ERROR: LoadImageFile: %s: %s", why, name);
  return false;
}

}  // namespace

bool LoadImageFile(const TString& name, const TString& maskName, TImageSink& sink, TImageFileInfo& info) {
  info = TImageFileInfo();
  TString base, options;
  SplitImageName(name, base, options);
  TString mask = maskName;
  // A "mask=" option wins over maskName; without one the call leaves mask as it was set above.
  GetImageOptionValue(options, "mask", mask);

  info.fileName = FindImageFile(base);
  if (info.fileName.IsEmpty()) return Fail("no image file", name);
  if (mask.IsNotEmpty()) {
    info.maskName = FindImageFile(mask);
    if (info.maskName.IsEmpty()) return Fail("no mask file", mask);
  }
  info.format = GetImageFormat(info.fileName);
  if (info.format == TImageFormat::Pvr) return false;
  // The neighbouring mask is only looked for when none was asked for, and its absence is no error,
  // unlike that of an explicit mask.
  if (info.format == TImageFormat::Jpeg && mask.IsEmpty()) {
    TString beside = BesideMaskName(info.fileName);
    if (FileExists(beside)) {
      info.maskName = beside;
      info.maskBeside = true;
    }
  }

  TRecordingSink image(sink);
  if (!ReadImage(info.format, info.fileName, image, &info.hasAlpha)) return false;
  info.width = image.width;
  info.height = image.height;
  if (info.maskName.IsEmpty()) return true;

  // A mask in neither PNG nor JPEG has no pixels: the merge reports the
  // mismatch and leaves the image as it is.
  TPixelImage maskImage;
  TImageFormat maskFormat = GetImageFormat(info.maskName);
  // A mask that fails to decode fails the whole load, although the image's pixels are already in
  // the sink.
  if ((maskFormat == TImageFormat::Png || maskFormat == TImageFormat::Jpeg) &&
      !ReadImage(maskFormat, info.maskName, maskImage, nullptr))
    return false;
  MergeMask(image, maskImage, name, info.maskBeside ? info.maskName : mask);
  return true;
}
