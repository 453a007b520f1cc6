// Writes the image targets' larger seeds at build time: small pictures of each
// kind the readers handle, framed as support/imagefuzz.h reads them. The
// folder's name says which kind ("png", "jpeg" or "jp2").
#include <cstdio>
// stdio first: jpeglib.h needs FILE.
#include <jpeglib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/image/imagefixtures.h"

namespace {

// Without a mask source in bits 0-1 the mask argument is dropped and no length is written, since
// the reader would take those bytes as image data. The length has 16 bits, low byte first, so a
// mask must stay below 65536 bytes: 300 bytes are framed as 0x2C 0x01.
void Write(const std::filesystem::path& folder, const std::string& name, uint8_t flags, const std::string& image,
           const std::string& mask = std::string()) {
  std::string bytes(1, static_cast<char>(flags));
  if (flags & 3) {
    bytes += static_cast<char>(mask.size() & 0xFF);
    bytes += static_cast<char>((mask.size() >> 8) & 0xFF);
    bytes += mask;
  }
  bytes += image;
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

// Neighbouring pixels differ in all four bytes, so a swapped channel or a shifted row shows; (0,0)
// gives 0x80E0A010 and (1,0) gives 0xFF2040C0.
uint32_t Checker(uint32_t x, uint32_t y) { return ((x ^ y) & 1) ? 0xFF2040C0u : 0x80E0A010u; }

// Rows are packed without padding, so the stride is width * components. Values wrap at 256: sample
// 37 is 259, stored as 3.
std::vector<uint8_t> Gradient(uint32_t width, uint32_t height, int components) {
  std::vector<uint8_t> samples(size_t{width} * height * static_cast<size_t>(components));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7);
  return samples;
}

void PngSeeds(const std::filesystem::path& folder) {
  const std::string mask = RgbaPng(4, 4, Checker);
  Write(folder, "rgba", 0, RgbaPng(5, 3, Checker));
  Write(folder, "rgba_mask_option", 1, RgbaPng(4, 4, Checker), mask);
  // 2 passes the mask as an argument; 8 sets bit 3, which picks option word 0, "nomip".
  Write(folder, "rgba_mask_argument", 2 | 8, RgbaPng(3, 4, Checker), mask);
  PngSpec palette;
  palette.width = 4;
  palette.height = 2;
  palette.colourType = PNG_COLOR_TYPE_PALETTE;
  palette.bitDepth = 2;
  // Two bits a pixel, leftmost in the high bits: 0x1B is indices 0, 1, 2, 3 and 0xE4 is 3, 2, 1,
  // 0.
  palette.rows = {0x1B, 0xE4};
  palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  // Shorter than the palette on purpose of the format: PNG treats entries without an alpha, here 2
  // and 3, as opaque.
  palette.paletteAlpha = {0, 128};
  Write(folder, "palette", 0, EncodePng(palette));
  PngSpec grey;
  grey.width = 3;
  grey.height = 3;
  grey.colourType = PNG_COLOR_TYPE_GRAY;
  grey.bitDepth = 16;
  // 3 rows of 3 pixels at 2 bytes each make 18.
  grey.rows.assign(18, 0x7F);
  grey.gamma = 0.45;
  grey.interlaced = true;
  // 0x10 is bit 4 alone: no mask, and option word 1, "clamp".
  Write(folder, "grey16_interlaced_gamma", 0x10, EncodePng(grey));
  PngSpec rgb;
  rgb.width = 2;
  rgb.height = 2;
  rgb.rows.assign(12, 0x40);
  // Equal to the samples above, so the colour key matches all four pixels.
  rgb.transparentColour = png_color_16{0, 0x40, 0x40, 0x40, 0};
  Write(folder, "rgb_trns", 0, EncodePng(rgb));
}

void JpegSeeds(const std::filesystem::path& folder) {
  auto colour = Gradient(16, 16, 3);
  auto grey = Gradient(9, 7, 1);
  const std::string mask = RgbaPng(16, 16, Checker);
  // 48 is the row stride, 16 pixels of 3 bytes.
  Write(folder, "baseline", 0, EncodeJpeg(16, 16, JCS_RGB, 3, colour.data(), 48, 90));
  Write(folder, "progressive", 0, EncodeJpeg(16, 16, JCS_RGB, 3, colour.data(), 48, 75, true, false));
  Write(folder, "grey", 0, EncodeJpeg(9, 7, JCS_GRAYSCALE, 1, grey.data(), 9, 50));
  Write(folder, "mask_beside", 3, EncodeJpeg(16, 16, JCS_RGB, 3, colour.data(), 48, 60), mask);
  // 1 names the mask in the option and 4 gives it the name "m.jpg", to agree with its JPEG bytes.
  Write(folder, "mask_jpeg", 1 | 4, FlatJpeg(8, 8, 10, 200, 30), FlatJpeg(8, 8, 0, 0, 255));
}

void Jp2Seeds(const std::filesystem::path& folder) {
  // count must be the component's own width times height. Samples step by 37 modulo the
  // precision's range, and signed ones move down by half of it: at 8 bits, sample 1 is 37 unsigned
  // and -91 signed.
  auto plane = [](uint32_t count, uint32_t precision, bool isSigned) {
    Jp2Component component;
    component.precision = precision;
    component.isSigned = isSigned;
    for (uint32_t i = 0; i < count; ++i)
      component.samples.push_back(static_cast<int32_t>((i * 37) % (1u << precision)) - (isSigned ? (1 << (precision - 1)) : 0));
    return component;
  };
  Write(folder, "rgb", 0, EncodeJp2(false, 6, 5, OPJ_CLRSPC_SRGB, {plane(30, 8, false), plane(30, 8, false), plane(30, 8, false)}));
  Write(folder, "rgba_codestream", 0,
        EncodeJp2(true, 4, 4, OPJ_CLRSPC_SRGB,
                  {plane(16, 8, false), plane(16, 8, false), plane(16, 8, false), plane(16, 8, false)}));
  // The two components differ in precision, 12 bits for the first and 4 for the second.
  Write(folder, "grey_alpha_12bit", 0, EncodeJp2(false, 5, 3, OPJ_CLRSPC_GRAY, {plane(15, 12, false), plane(15, 4, false)}));
  Write(folder, "grey_signed_mask", 1, EncodeJp2(false, 4, 4, OPJ_CLRSPC_GRAY, {plane(16, 8, true)}), RgbaPng(4, 4, Checker));
  Jp2Component sub = plane(4, 8, false);
  // At a step of 2 both ways, 4 samples cover the 4 x 4 picture as 2 x 2.
  sub.dx = sub.dy = 2;
  Write(folder, "subsampled", 0, EncodeJp2(false, 4, 4, OPJ_CLRSPC_SYCC, {plane(16, 8, false), sub, sub}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  // A trailing slash leaves filename() empty, which matches no kind and ends in the error below.
  const std::string kind = folder.filename().string();
  // Must come before the seeds are written, as ofstream does not create folders.
  std::filesystem::create_directories(folder);
  if (kind == "png") {
    PngSeeds(folder);
  } else if (kind == "jpeg") {
    JpegSeeds(folder);
  } else if (kind == "jp2") {
    Jp2Seeds(folder);
  } else {
    std::fprintf(stderr, "imageseeds: no seeds for %s\n", kind.c_str());
    return 2;
  }
  return 0;
}
