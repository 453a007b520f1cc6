#pragma once
// Test pictures made with the codec libraries themselves, in memory.
#include <openjpeg.h>
#include <png.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct PngSpec {
  uint32_t width = 0, height = 0;
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  std::vector<uint8_t> rows;  // packed rows exactly as the file stores them
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;                 // tRNS of a palette image
  std::optional<png_color_16> transparentColour;     // tRNS of a grey or RGB image
  double gamma = 0;                                  // a gAMA chunk when not 0
  bool interlaced = false;
};
std::string EncodePng(const PngSpec& spec);

// samples: rows of components bytes per pixel (grey, RGB, or the extended
// layouts libjpeg-turbo knows), rowBytes apart. fullChroma: no chroma
// subsampling, so that colours stay within a few levels.
std::string EncodeJpeg(uint32_t width, uint32_t height, int colourSpace, int components, const uint8_t* samples,
                       size_t rowBytes, int quality, bool progressive = false, bool fullChroma = true);

struct Jp2Component {
  uint32_t precision = 8;
  bool isSigned = false;
  uint32_t dx = 1, dy = 1;
  std::vector<int32_t> samples;  // ceil(width / dx) x ceil(height / dy), rows top down
};
// A lossless jp2 file, or with codeStream a raw code stream.
std::string EncodeJp2(bool codeStream, uint32_t width, uint32_t height, OPJ_COLOR_SPACE space,
                      const std::vector<Jp2Component>& components);

// The JPEG with its last scan repeated until it has that many more: a
// progressive file that a decoder passes over again and again.
std::string RepeatLastScan(const std::string& jpeg, int times);

// An RGBA PNG whose pixel (x, y) is colour(x, y) as 0xAARRGGBB.
std::string RgbaPng(uint32_t width, uint32_t height, const std::function<uint32_t(uint32_t, uint32_t)>& colour);
// A JPEG of one colour, at full quality.
std::string FlatJpeg(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b);
