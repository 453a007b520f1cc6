// JPEG-2000 reading: jp2 files and raw code streams, grey and colour images
// with and without alpha, other sample precisions, and damaged files.
#include "core/image/imagecodecs.h"
#include "imagefixtures.h"
#include "imagetest.h"

namespace {

// Builds 4 x 3 pictures from small formulas, encodes them in memory and checks what LoadJp2 makes
// of the bytes. The same formulas give the encoder its samples and most cases their expected
// pixels. One test reads the intact pictures of Jp2Cases. The other cuts a file short, or rewrites
// its size fields through WithSizSize, and expects a log line and a sink that was not asked for
// storage. Sample i counts row by row, so pixel i lies at (i % 4, i / 4).
constexpr uint32_t kWidth = 4, kHeight = 3;

// A component of the test size whose sample i is pick(i).
template <typename Pick>
Jp2Component Component(Pick pick, uint32_t precision = 8, bool isSigned = false, uint32_t dx = 1) {
  Jp2Component c;
  c.precision = precision;
  c.isSigned = isSigned;
  c.dx = dx;
  // Rounds the columns up, as the encoder expects of a subsampled component: with dx 2 that is (4
  // + 2 - 1) / 2 = 2 columns, times 3 rows, so 6 samples instead of 12.
  uint32_t count = (kWidth + dx - 1) / dx * kHeight;
  for (uint32_t i = 0; i < count; ++i) c.samples.push_back(pick(static_cast<int32_t>(i)));
  return c;
}

// The four formulas must stay within 8 bits for i from 0 to 11. At i = 11 they give 230, 173, 121
// and 253, so nothing is clipped and the expected pixels hold exactly.
int32_t Red(int32_t i) { return 10 + i * 20; }
int32_t Green(int32_t i) { return 250 - i * 7; }
int32_t Blue(int32_t i) { return i * i; }
int32_t Alpha(int32_t i) { return i * 23 % 256; }

struct Jp2Case {
  const char* name;
  bool codeStream;
  OPJ_COLOR_SPACE space;
  std::vector<Jp2Component> components;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  uint32_t (*expected)(int32_t i);
  bool hasAlpha;
};

uint32_t Rgb(int32_t i) { return Argb(255, Red(i), Green(i), Blue(i)); }

std::vector<Jp2Case> Jp2Cases() {
  auto red = Component(Red), green = Component(Green), blue = Component(Blue), alpha = Component(Alpha);
  // Samples of other depths are shifted, not stretched: a 12-bit 341 becomes 341 >> 4 = 21, and a
  // 4-bit 11 becomes 11 << 4 = 176, not 187. Signed 8-bit samples move up by 128, so -128 reads as
  // 0.
  return {
      {"rgb jp2", false, OPJ_CLRSPC_SRGB, {red, green, blue}, Rgb, false},
      {"rgba jp2", false, OPJ_CLRSPC_SRGB, {red, green, blue, alpha},
       [](int32_t i) { return Argb(Alpha(i), Red(i), Green(i), Blue(i)); }, true},
      {"rgb code stream", true, OPJ_CLRSPC_UNSPECIFIED, {red, green, blue}, Rgb, false},
      {"grey code stream", true, OPJ_CLRSPC_UNSPECIFIED, {red}, [](int32_t i) { return Argb(255, Red(i), Red(i), Red(i)); },
       false},
      {"grey with alpha jp2", false, OPJ_CLRSPC_GRAY, {green, alpha},
       [](int32_t i) { return Argb(Alpha(i), Green(i), Green(i), Green(i)); }, true},
      {"12-bit samples keep their top 8 bits", false, OPJ_CLRSPC_SRGB,
       {Component([](int32_t i) { return i * 341; }, 12), Component([](int32_t) { return 4095; }, 12),
        Component([](int32_t) { return 15; }, 12)},
       [](int32_t i) { return Argb(255, (i * 341) >> 4, 255, 0); }, false},
      {"4-bit samples move up", true, OPJ_CLRSPC_UNSPECIFIED, {Component([](int32_t i) { return i; }, 4)},
       [](int32_t i) { uint32_t v = i << 4; return Argb(255, v, v, v); }, false},
      {"signed samples are offset", false, OPJ_CLRSPC_SRGB,
       {Component([](int32_t i) { return i * 20 - 128; }, 8, true), green, blue},
       [](int32_t i) { return Argb(255, i * 20, Green(i), Blue(i)); }, false},
      {"a subsampled component reads as 0", false, OPJ_CLRSPC_SRGB,
       {red, green, Component([](int32_t) { return 99; }, 8, false, 2)},
       [](int32_t i) { return Argb(255, Red(i), Green(i), 0); }, false},
  };
}

TEST_F(ImageTest, Jp2ImagesDecodeToEnginePixels) {
  for (const Jp2Case& c : Jp2Cases()) {
    SCOPED_TRACE(c.name);
    // Code streams sit in ".jp2" files too: the content tells them apart.
    TString name = Put("pic.jp2", EncodeJp2(c.codeStream, kWidth, kHeight, c.space, c.components));
    TPixelImage image;
    // Starts as the opposite of the right answer, so a loader that leaves the flag alone fails the
    // check.
    bool hasAlpha = !c.hasAlpha;
    ASSERT_TRUE(LoadJp2(name, image, &hasAlpha)) << LogText();
    ASSERT_EQ(image.GetWidth(), kWidth);
    ASSERT_EQ(image.GetHeight(), kHeight);
    EXPECT_EQ(hasAlpha, c.hasAlpha);
    for (uint32_t i = 0; i < kWidth * kHeight; ++i)
      EXPECT_EQ(image.GetPixel(i % kWidth, i / kWidth), c.expected(static_cast<int32_t>(i))) << "pixel " << i;
  }
}

// Rewrites the image and tile sizes in a code stream's SIZ marker.
std::string WithSizSize(std::string stream, uint32_t width, uint32_t height) {
  // Stores v with its high byte first, as code streams do: 60000 is 0x0000EA60 and goes in as 00
  // 00 EA 60.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) stream[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  // The offsets hold for a raw code stream only: start marker, SIZ marker, length and capabilities
  // take 2 bytes each, which puts the width at 8. The tile size at 24 grows along with the image,
  // so the picture still claims to be a single tile.
  put(8, width);
  put(12, height);
  put(24, width);
  put(28, height);
  return stream;
}

TEST_F(ImageTest, DamagedJp2FailsWithALogLineBeforeAnyAllocation) {
  std::vector<Jp2Component> rgb = {Component(Red), Component(Green), Component(Blue)};
  std::string file = EncodeJp2(false, kWidth, kHeight, OPJ_CLRSPC_SRGB, rgb);
  std::string stream = EncodeJp2(true, kWidth, kHeight, OPJ_CLRSPC_UNSPECIFIED, rgb);
  // WithSizSize counts on this layout: the start marker with the SIZ marker right behind it.
  ASSERT_EQ(stream.substr(0, 4), "\xFF\x4F\xFF\x51");
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"jp2 cut in the code stream", file.substr(0, file.size() - 10), ""},
      {"jp2 cut in the header boxes", file.substr(0, 40), ""},
      {"code stream cut", stream.substr(0, stream.size() / 2), ""},
      {"signature only", file.substr(0, 12), ""},
      {"a PNG", "\x89PNG\r\n\x1a\n and more bytes", "not a JPEG-2000 file"},
      {"huge sides", WithSizSize(stream, 60000, 60000), "image size out of range"},
      {"too many pixels", WithSizSize(stream, 16000, 16000), "image size out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSink sink;
    // Starts true, so the check below shows that a failed load clears the flag.
    bool hasAlpha = true;
    EXPECT_FALSE(LoadJp2(Put("bad.jp2", c.bytes), sink, &hasAlpha));
    EXPECT_FALSE(hasAlpha);
    // This holds for the cuts inside the code stream too: LoadJp2 asks for storage only once the
    // picture has decoded, unlike LoadJpeg, which asks before it reads the scan.
    EXPECT_EQ(sink.calls, 0);
    EXPECT_TRUE(LogHas(std::string("ERROR: LoadJp2 user:bad.jp2: ") + c.message));
  }
}

}  // namespace
