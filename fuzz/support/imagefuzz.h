#pragma once
// The image targets: one input is a flag byte, an optional mask file and the
// image file. Both are registered as memory files and loaded the way textures
// load them, with options and a mask by option, by argument or beside a JPEG.
//   byte 0: bits 0-1 where the mask comes from (none, "?mask=", argument,
//           beside), bit 2 the mask is a JPEG, bits 3-5 option words
//   then, with a mask: its length (2 bytes, little-endian) and its bytes
//   the rest: the image file
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/files/memoryfile.h"
#include "core/image/image.h"
#include "core/image/imagefile.h"

namespace fuzzimage {

// Refuses pictures above 4 million pixels, so that one input cannot spend the
// run filling 128 MiB; the readers' own limits are tested by the unit tests.
class TBoundedImage : public TImageSink {
 public:
  TPixelRows Allocate(uint32_t width, uint32_t height) override {
    if (uint64_t{width} * height > 4u * 1024 * 1024) return {};
    return mImage.Allocate(width, height);
  }

 private:
  TPixelImage mImage;
};

inline int Run(const uint8_t* data, size_t size, const std::string& extension) {
  if (size < 1) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const uint8_t flags = data[0];
  const int maskFrom = flags & 3;
  std::string_view mask;
  if (maskFrom != 0 && rest.size() >= 2) {
    size_t length = static_cast<uint8_t>(rest[0]) | size_t{static_cast<uint8_t>(rest[1])} << 8;
    rest.remove_prefix(2);
    mask = rest.substr(0, length);
    rest.remove_prefix(mask.size());
  }
  const std::string imageName = "fuzz" + extension;
  const std::string maskName = maskFrom == 3 ? "fuzz.mask.png" : ((flags & 4) ? "m.jpg" : "m.png");
  RegisterMemoryFile(TString(imageName), rest.data(), static_cast<uint32_t>(rest.size()));
  if (maskFrom != 0) RegisterMemoryFile(TString(maskName), mask.data(), static_cast<uint32_t>(mask.size()));

  static const char* const kWords[] = {"nomip", "clamp", "Mask=", "?", ",", "alpha", "16", "mask=absent.png"};
  std::string name = imageName;
  if (maskFrom == 1) name += "?mask=" + maskName;
  for (int bit = 3; bit < 6; ++bit)
    if (flags & (1 << bit)) name += std::string(name.find('?') == std::string::npos ? "?" : ",") + kWords[((flags >> 5) + bit - 3) % 8];

  TBoundedImage image;
  TImageFileInfo info;
  (void)LoadImageFile(TString(name), maskFrom == 2 ? TString(maskName) : TString(), image, info);

  RegisterMemoryFile(TString(imageName), nullptr, 0);
  if (maskFrom != 0) RegisterMemoryFile(TString(maskName), nullptr, 0);
  return 0;
}

}  // namespace fuzzimage
