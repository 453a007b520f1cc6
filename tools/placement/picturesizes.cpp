/*
 * Finds a picture's size without decoding it: the name's ending chooses between a PNG's first 24
 * bytes and a scan of an animation's text. Where no size comes back, SizeOfRow uses its default
 * for the row's kind.
 */
#include "tools/placement/picturesizes.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>

namespace placement {
namespace {

std::optional<PictureSize> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Eight signature bytes, then the first chunk's length and type, put the width at 16 and the
  // height at 20; a shorter file has no size.
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(std::begin(kSignature), std::end(kSignature), header)) return std::nullopt;
  // PNG numbers are big-endian: 00 00 03 20 gives 3 * 256 + 32 = 800.
  auto be32 = [&](int at) {
    return static_cast<int>(static_cast<uint32_t>(header[at]) << 24 | static_cast<uint32_t>(header[at + 1]) << 16 |
                            static_cast<uint32_t>(header[at + 2]) << 8 | header[at + 3]);
  };
  return PictureSize{be32(16), be32(20)};
}

// The largest frame of an animation description: what it covers at most.
std::optional<PictureSize> AnimationSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::regex kFrame(R"re(<frame [^>]*\bw="(\d+)" h="(\d+)")re");
  PictureSize size;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), kFrame); m != std::sregex_iterator(); ++m) {
    // Each side grows on its own: frames of 40x90 and 70x30 give 70x90.
    size.width = std::max(size.width, std::stoi((*m)[1]));
    size.height = std::max(size.height, std::stoi((*m)[2]));
  }
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

}  // namespace

SizeOf BuiltPictureSizes(const std::string& folder) {
  return [root = folder + "/graphics/"](const std::string& picture) -> std::optional<PictureSize> {
    if (picture.empty() || picture.find("..") != std::string::npos) return std::nullopt;
    if (picture.size() > 4 && picture.compare(picture.size() - 4, 4, ".xml") == 0) return AnimationSize(root + picture);
    if (picture.size() > 4 && picture.compare(picture.size() - 4, 4, ".png") == 0) return PngSize(root + picture);
    // Any other name is taken as a PNG without its ending: "a/b" reads a/b.png.
    return PngSize(root + picture + ".png");
  };
}

}  // namespace placement
