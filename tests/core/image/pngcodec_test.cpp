// PNG reading and writing: colour types, depths, transparency and gamma, the
// has-alpha answer, and truncated or hostile files.
#include <zlib.h>

#include <cmath>
#include <filesystem>

#include "core/image/imagecodecs.h"
#include "imagefixtures.h"
#include "imagetest.h"

namespace {

// Checks PNG reading and writing against known pixels. PngCases pairs picture descriptions with
// the engine pixels they must give; EncodePng turns each description into a file, and LoadPng has
// to answer the right size, pixels and has-alpha flag. The failure tests start from a valid file,
// then cut it, rewrite its header or add a false chunk, and hand LoadPng a CountingSink that shows
// whether storage was asked for. The save tests go the other way: what SavePng writes must read
// back unchanged, and refused calls must leave no file.
struct PngCase {
  const char* name;
  PngSpec spec;
  std::vector<uint32_t> expected;  // row by row
  bool hasAlpha;
};

// Sets only what every case needs; palette, transparency, gamma and interlacing are filled in
// afterwards by the cases that use them.
PngSpec Spec(uint32_t width, uint32_t height, int colourType, int depth, std::vector<uint8_t> rows) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.colourType = colourType;
  spec.bitDepth = depth;
  spec.rows = std::move(rows);
  return spec;
}

std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases;
  cases.push_back({"rgba", Spec(2, 2, PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160}),
                   {Argb(40, 10, 20, 30), Argb(80, 50, 60, 70), Argb(120, 90, 100, 110), Argb(160, 130, 140, 150)},
                   true});
  cases.push_back({"rgb", Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 250, 251, 252}),
                   {Argb(255, 1, 2, 3), Argb(255, 250, 251, 252)}, false});
  // 1-bit grey: 1 0 1 1 0 0 0 0 | 0 1
  cases.push_back({"grey 1-bit", Spec(10, 1, PNG_COLOR_TYPE_GRAY, 1, {0xB0, 0x40}), {}, false});
  // The first byte holds eight pixels, highest bit first. The last two come from the top of 0x40,
  // which is 01 followed by six padding bits.
  for (int bit : {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}) {
    // A 1-bit sample is stretched to the full range, so 1 becomes 255 and not 128.
    uint32_t v = bit ? 255 : 0;
    cases.back().expected.push_back(Argb(255, v, v, v));
  }
  cases.push_back({"grey with alpha", Spec(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {100, 50, 200, 255}),
                   {Argb(50, 100, 100, 100), Argb(255, 200, 200, 200)}, true});

  PngCase palette{"palette", Spec(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 2, 1}), {}, false};
  palette.spec.palette = {{255, 0, 0}, {0, 255, 0}, {1, 2, 3}};
  // The indices are 0 2 1, so the second pixel takes the third palette entry. Without a tRNS chunk
  // every entry is opaque.
  palette.expected = {Argb(255, 255, 0, 0), Argb(255, 1, 2, 3), Argb(255, 0, 255, 0)};
  cases.push_back(palette);

  // 4-bit indices 0 1 2 (and padding); tRNS covers entries 0 and 1 only.
  PngCase paletteTrns{"palette with tRNS", Spec(3, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x01, 0x20}), {}, true};
  paletteTrns.spec.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  paletteTrns.spec.paletteAlpha = {0, 128};
  // Entry 2 has no alpha of its own and stays opaque. Entry 0 keeps its colour although its alpha
  // is 0.
  paletteTrns.expected = {Argb(0, 10, 20, 30), Argb(128, 40, 50, 60), Argb(255, 70, 80, 90)};
  cases.push_back(paletteTrns);

  // The key colour becomes transparent, yet the file reports no alpha.
  PngCase rgbTrns{"rgb with tRNS", Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {7, 8, 9, 7, 8, 10}),
                  {Argb(0, 7, 8, 9), Argb(255, 7, 8, 10)}, false};
  // The fields are index, red, green, blue and grey. The second pixel differs from the key by one
  // level of blue and must stay opaque, so the whole colour has to match.
  rgbTrns.spec.transparentColour = png_color_16{0, 7, 8, 9, 0};
  cases.push_back(rgbTrns);

  // 16-bit samples are stored high byte first and keep just that byte: 0xABCD gives 0xAB, and
  // 0x00FF gives 0x00 where rounding would give 1.
  cases.push_back({"rgba 16-bit", Spec(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF, 0x80, 0x7F}),
                   {Argb(0x80, 0x12, 0xAB, 0x00)}, true});
  cases.push_back({"grey 16-bit", Spec(1, 1, PNG_COLOR_TYPE_GRAY, 16, {0xFE, 0x01}), {Argb(255, 0xFE, 0xFE, 0xFE)}, false});

  PngCase gamma{"gamma 1/2.2 passes unchanged", Spec(2, 1, PNG_COLOR_TYPE_RGB, 8, {0, 64, 128, 200, 250, 255}),
                {Argb(255, 0, 64, 128), Argb(255, 200, 250, 255)}, false};
  // This file gamma times the screen's 2.2 is 1, so no sample may change.
  gamma.spec.gamma = 1 / 2.2;
  cases.push_back(gamma);

  // 5 x 5 is the smallest square in which each of the seven interlace passes has a pixel, since
  // the second pass starts at column 4 and the third at row 4.
  PngCase interlaced{"interlaced", Spec(5, 5, PNG_COLOR_TYPE_RGB, 8, {}), {}, false};
  interlaced.spec.interlaced = true;
  for (uint8_t i = 0; i < 25; ++i) {
    // The rows are given in plain order; spreading them over the passes is left to the encoder. i
    // * 3 reaches 72 at most, so the casts lose nothing.
    interlaced.spec.rows.insert(interlaced.spec.rows.end(), {i, static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i)});
    interlaced.expected.push_back(Argb(255, i, i * 3, 255 - i));
  }
  cases.push_back(interlaced);
  return cases;
}

TEST_F(ImageTest, PngColourTypesDecodeToEnginePixels) {
  for (const PngCase& c : PngCases()) {
    SCOPED_TRACE(c.name);
    TString name = Put("case.png", EncodePng(c.spec));
    TPixelImage image;
    // Set to the wrong answer first, so LoadPng has to write the flag in both directions.
    bool hasAlpha = !c.hasAlpha;
    ASSERT_TRUE(LoadPng(name, image, &hasAlpha));
    ASSERT_EQ(image.GetWidth(), c.spec.width);
    ASSERT_EQ(image.GetHeight(), c.spec.height);
    EXPECT_EQ(hasAlpha, c.hasAlpha);
    for (uint32_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(image.GetPixel(i % c.spec.width, i / c.spec.width), c.expected[i]) << "pixel " << i;
  }
}

TEST_F(ImageTest, PngGammaOtherThanTheScreensIsCorrected) {
  PngSpec spec = Spec(1, 1, PNG_COLOR_TYPE_GRAY, 8, {128});
  spec.gamma = 1.0;  // linear samples, shown on a 2.2 screen
  TPixelImage image;
  ASSERT_TRUE(LoadPng(Put("linear.png", EncodePng(spec)), image));
  // 128 / 255 is about 0.502, and raised to 1 / 2.2 about 0.731, so the grey level expected is
  // 186. The check allows one level for rounding in the library.
  int expected = static_cast<int>(std::lround(255 * std::pow(128 / 255.0, 1 / 2.2)));
  EXPECT_LE(ColourDistance(image.GetPixel(0, 0), Argb(255, expected, expected, expected)), 1);
}

// A 12 x 12 RGBA picture with no two pixels alike.
std::string NoisyPng() {
  PngSpec spec = Spec(12, 12, PNG_COLOR_TYPE_RGBA, 8, {});
  // A fixed start gives the same picture in each run, and the unsigned arithmetic wraps by
  // definition.
  uint32_t state = 12345;
  for (int i = 0; i < 12 * 12 * 4; ++i) {
    state = state * 1103515245 + 12345;
    // Takes the middle bits, because the low bits of such a generator repeat after a few steps.
    // Noise hardly compresses, which leaves enough image data for the cuts to fall into.
    spec.rows.push_back(static_cast<uint8_t>(state >> 16));
  }
  return EncodePng(spec);
}

TEST_F(ImageTest, TruncatedPngFailsWithALogLine) {
  std::string whole = NoisyPng();
  // 5 ends inside the signature and 8 right after it, 20 lies inside the header chunk, which ends
  // at 33, and 40 just past it. Taking 30 bytes off the end removes more than the 12-byte end
  // chunk, so the data before it is hit as well.
  for (size_t cut : {size_t{0}, size_t{5}, size_t{8}, size_t{20}, size_t{40}, whole.size() / 2, whole.size() - 30}) {
    SCOPED_TRACE(cut);
    TString name = Put("cut.png", whole.substr(0, cut));
    CountingSink sink;
    bool hasAlpha = true;
    EXPECT_FALSE(LoadPng(name, sink, &hasAlpha));
    EXPECT_FALSE(hasAlpha);
  }
  // Looked up after the loop because the cuts fail in two ways, and both messages have to turn up.
  EXPECT_TRUE(LogHas("LoadPng user:cut.png: Read Error"));
  EXPECT_TRUE(LogHas("LoadPng user:cut.png: not a PNG file"));
}

// Rewrites the IHDR size of a PNG, with a valid checksum.
std::string WithHeaderSize(std::string png, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    // An 8-byte signature, a 4-byte length and the 4-byte type IHDR come first, so the width is at
    // 16 and the height at 20, both high byte first.
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  // The checksum covers the type and the 13 data bytes, 17 in all from offset 12, and is stored at
  // 29. With the old one the file would be refused for its checksum, and the size checks would not
  // be reached.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  return png;
}

TEST_F(ImageTest, HostilePngHeadersAreRefusedBeforeAnyAllocation) {
  std::string small = EncodePng(Spec(1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}));
  struct Hostile {
    const char* name;
    std::string bytes;
  };
  std::string badCrc = small;
  // Changes the top byte of the height and leaves the checksum as it was.
  badCrc[20] ^= 1;
  const Hostile cases[] = {
      {"huge sides", WithHeaderSize(small, 100000, 100000)},
      {"too many pixels", WithHeaderSize(small, 16000, 16000)},
      {"no width", WithHeaderSize(small, 0, 5)},
      {"past 2^31", WithHeaderSize(small, 0x80000000u, 1)},
      {"bad header checksum", badCrc},
      {"a JPEG", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(40, 'x')},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSink sink;
    EXPECT_FALSE(LoadPng(Put("hostile.png", c.bytes), sink));
    EXPECT_EQ(sink.calls, 0);
  }
  // A text chunk that claims 2 GiB: skipped, not allocated.
  for (const char* type : {"tEXt", "zTXt", "iTXt"}) {
    SCOPED_TRACE(type);
    // 33 bytes are the signature and the complete header chunk. The false chunk then gives its
    // length as 0x7FFFFFF0 but brings just 4 bytes, after which the file ends. The explicit
    // lengths keep the zero bytes in the strings.
    std::string claim = small.substr(0, 33) + std::string("\x7F\xFF\xFF\xF0", 4) + type + std::string("k\0v\0", 4);
    CountingSink sink;
    EXPECT_FALSE(LoadPng(Put("text.png", claim), sink));
    EXPECT_EQ(sink.calls, 0);
  }
  TPixelImage none;
  EXPECT_FALSE(LoadPng("user:missing.png", none));
  EXPECT_TRUE(LogHas("LoadPng user:missing.png: cannot open the file"));
}

TEST_F(ImageTest, SavedPngReadsBackExactlyWithAlpha) {
  // Rows 16 bytes apart for 3 pixels: the writer must skip the padding.
  std::vector<uint8_t> pixels(16 * 2, 0xEE);
  // The first colour has alpha 0 and the fourth has channels above its alpha, so colours must be
  // stored as they are, not multiplied by alpha.
  const uint32_t colours[] = {Argb(0, 1, 2, 3), Argb(128, 255, 0, 0), Argb(255, 9, 8, 7),
                              Argb(1, 2, 3, 4), Argb(200, 100, 50, 25), Argb(255, 255, 255, 255)};
  for (int i = 0; i < 6; ++i)
    for (int b = 0; b < 4; ++b) pixels[(i / 3) * 16 + (i % 3) * 4 + b] = static_cast<uint8_t>(colours[i] >> (8 * b));
  ASSERT_TRUE(SavePng("user:shots/out.png", 0.5f, 3, 2, 16, pixels.data()));
  TPixelImage image;
  bool hasAlpha = false;
  ASSERT_TRUE(LoadPng("user:shots/out.png", image, &hasAlpha));
  EXPECT_TRUE(hasAlpha);
  ASSERT_EQ(image.GetWidth(), 3u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.GetPixel(i % 3, i / 3), colours[i]);
}

TEST_F(ImageTest, PngSaveRefusesBadArgumentsAndNamesOutsideTheFolder) {
  uint8_t pixels[16] = {};
  EXPECT_FALSE(SavePng("user:a.png", 0, 2, 2, 4, pixels));  // rows shorter than 2 pixels
  EXPECT_FALSE(SavePng("user:a.png", 0, 0, 2, 8, pixels));
  EXPECT_FALSE(SavePng("user:a.png", 0, 2, 2, 8, nullptr));
  // The arguments have to be checked before the file is opened, or a refused call would leave a
  // file here.
  EXPECT_FALSE(std::filesystem::exists(Path("user/a.png")));
  // Size and row length are right this time, so only the name can be the reason for the refusal.
  EXPECT_FALSE(SavePng("user:../escape.png", 0, 2, 2, 8, pixels));
  EXPECT_FALSE(std::filesystem::exists(Path("escape.png")));
  EXPECT_TRUE(LogHas("SavePng user:../escape.png: cannot open the file"));
}

}  // namespace
