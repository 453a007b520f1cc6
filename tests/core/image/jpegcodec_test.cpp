// JPEG reading and writing: colour and grey files, progressive files, the
// quality passed to the library, and damaged files.
#include <cstdio>
// stdio first: jpeglib.h needs FILE.
#include <jpeglib.h>

#include "core/image/imagecodecs.h"
#include "imagefixtures.h"
#include "imagetest.h"
#include "support/packagewriter.h"

namespace {

// A smooth 16 x 16 picture: JPEG keeps such pictures within a few levels.
std::vector<uint8_t> Gradient(int components) {
  std::vector<uint8_t> samples;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // For x and y from 0 to 15 the channels run over 20..200, 10..190 and 80..200, so the casts
      // lose nothing.
      const uint8_t rgb[3] = {static_cast<uint8_t>(x * 12 + 20), static_cast<uint8_t>(y * 12 + 10),
                              static_cast<uint8_t>(200 - x * 4 - y * 4)};
      // One component copies just the red value, which makes the grey picture the red ramp. The
      // array holds three values, so components must not be more than 3.
      samples.insert(samples.end(), rgb, rgb + components);
    }
  return samples;
}

uint32_t GradientPixel(int x, int y, bool grey) {
  // The same formulas as in Gradient, which have to change together. For a grey picture the red
  // value fills all three channels, to match what Gradient stores.
  uint32_t r = x * 12 + 20, g = y * 12 + 10, b = 200 - x * 4 - y * 4;
  return grey ? Argb(255, r, r, r) : Argb(255, r, g, b);
}

void ExpectGradient(const TPixelImage& image, bool grey, int tolerance) {
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_EQ(image.GetWidth(), 16u);
  ASSERT_EQ(image.GetHeight(), 16u);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t pixel = image.GetPixel(x, y);
      EXPECT_EQ(pixel >> 24, 255u);
      EXPECT_LE(ColourDistance(pixel, GradientPixel(x, y, grey)), tolerance) << x << "," << y;
      if (grey) {
        // The tolerance allows a grey level to be off, but not the channels to differ from each
        // other: one grey sample has to fill all three.
        EXPECT_EQ(pixel & 0xFF, (pixel >> 8) & 0xFF);
        EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF);
      }
    }
}

TEST_F(ImageTest, JpegColourGreyAndProgressiveFilesLoadOpaque) {
  std::vector<uint8_t> rgb = Gradient(3), grey = Gradient(1);
  struct Case {
    const char* name;
    std::string bytes;
    bool grey;
  } cases[] = {
      {"colour", EncodeJpeg(16, 16, JCS_RGB, 3, rgb.data(), 48, 100), false},
      {"grey", EncodeJpeg(16, 16, JCS_GRAYSCALE, 1, grey.data(), 16, 100), true},
      {"progressive", EncodeJpeg(16, 16, JCS_RGB, 3, rgb.data(), 48, 100, true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPixelImage image;
    ASSERT_TRUE(LoadJpeg(Put("pic.jpg", c.bytes), image));
    // Quality 100 and full chroma keep each channel within 3 levels of the source, also in the
    // progressive file.
    ExpectGradient(image, c.grey, 3);
  }
}

// Rewrites the height and width of the first baseline frame header.
std::string WithFrameSize(std::string jpeg, uint16_t width, uint16_t height) {
  // The two marker bytes are followed by a 2-byte length and a precision byte, so the height
  // starts at 5 and the width at 7, high byte first: 65000 is FD E8. The argument must be a
  // baseline file, since progressive frames carry another marker.
  size_t sof = jpeg.find("\xFF\xC0");
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

TEST_F(ImageTest, DamagedJpegFailsWithTheLibrarysMessage) {
  std::vector<uint8_t> rgb = Gradient(3);
  std::string whole = EncodeJpeg(16, 16, JCS_RGB, 3, rgb.data(), 48, 90);
  std::string progressive = EncodeJpeg(16, 16, JCS_RGB, 3, rgb.data(), 48, 90, true);
  struct Case {
    const char* name;
    std::string bytes;
    // The text after the loader's own prefix, which is either the library's message or, for the
    // huge frame, the loader's own limit.
    const char* message;
  } cases[] = {
      {"cut in the scan", whole.substr(0, whole.size() - 10), "Premature end of JPEG file"},
      {"progressive cut in a scan", progressive.substr(0, progressive.size() - 10), "Premature end of JPEG file"},
      {"cut in the header", whole.substr(0, 30), "Premature end of input file"},
      {"empty", "", "Premature end of input file"},
      {"a PNG", "\x89PNG\r\n\x1a\n and more", "Not a JPEG file"},
      {"huge frame", WithFrameSize(whole, 65000, 65000), "image size out of range"},
      {"no width", WithFrameSize(whole, 0, 16), "Empty JPEG image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingSink sink;
    EXPECT_FALSE(LoadJpeg(Put("bad.jpg", c.bytes), sink));
    EXPECT_TRUE(LogHas(std::string("ERROR: LoadJpeg user:bad.jpg: ") + c.message)) << LogText();
    // Storage is asked for once the header has been accepted and before the scan is read. A file
    // cut in its scan has therefore called the sink once, while the other failures come earlier
    // and must leave it unasked.
    if (std::string(c.message) == "Premature end of JPEG file") {
      EXPECT_EQ(sink.calls, 1);
    } else {
      EXPECT_EQ(sink.calls, 0);
    }
  }
}

TEST_F(ImageTest, AProgressiveJpegWithTooManyScansIsRefused) {
  // Every scan passes over the whole picture: 20,000 scans once took 20 s.
  std::vector<uint8_t> rgb = Gradient(3);
  std::string progressive = EncodeJpeg(16, 16, JCS_RGB, 3, rgb.data(), 48, 90, true);
  TPixelImage image;
  // 50 extra scans together with the encoder's own stay within the limit of 100, so a file with
  // many scans is still read.
  ASSERT_TRUE(LoadJpeg(Put("fifty.jpg", RepeatLastScan(progressive, 50)), image));
  EXPECT_EQ(image.GetWidth(), 16u);  // the repeated refinements change the pixels
  CountingSink sink;
  // 150 repeats pass the limit by themselves, however many scans the encoder wrote.
  EXPECT_FALSE(LoadJpeg(Put("many.jpg", RepeatLastScan(progressive, 150)), sink));
  EXPECT_TRUE(LogHas("ERROR: LoadJpeg user:many.jpg: more than 100 scans")) << LogText();
}

TEST_F(ImageTest, AJpegMissingOnlyItsEndMarkerLoadsWithAWarning) {
  std::vector<uint8_t> rgb = Gradient(3);
  std::string whole = EncodeJpeg(16, 16, JCS_RGB, 3, rgb.data(), 48, 100);
  // Makes sure the last two bytes are the end marker, so that cutting them leaves the scan data
  // whole.
  ASSERT_EQ(whole.substr(whole.size() - 2), "\xFF\xD9");
  TPixelImage image;
  ASSERT_TRUE(LoadJpeg(Put("open.jpg", whole.substr(0, whole.size() - 2)), image));
  // The tolerance is the same as for a complete file, as no picture data is missing.
  ExpectGradient(image, false, 3);
  // The same library message is an error when scan data is lost, as in the damaged files above,
  // and only a warning here.
  EXPECT_TRUE(LogHas("Warning: LoadJpeg user:open.jpg: Premature end of JPEG file"));
}

TEST_F(ImageTest, SaveJpegWritesTheQualityAskedFor) {
  // Engine pixels with an alpha byte the file must ignore.
  std::vector<uint8_t> rgb = Gradient(3), pixels;
  // Engine pixels lie in memory as blue, green, red, alpha, so the RGB samples are swapped on the
  // way in.
  for (size_t i = 0; i < rgb.size(); i += 3) pixels.insert(pixels.end(), {rgb[i + 2], rgb[i + 1], rgb[i], 17});
  // The quality is a fraction, 0.9 for the library's 90, and 64 is the row length: 16 pixels of 4
  // bytes.
  ASSERT_TRUE(SaveJpeg("user:out.jpg", 0.9f, 16, 16, 64, pixels.data()));
  // The same pixels through the library at quality 90 give the same file.
  EXPECT_EQ(ReadBytes(Path("user/out.jpg")), EncodeJpeg(16, 16, JCS_EXT_BGRX, 4, pixels.data(), 64, 90, false, false));
  // Saved with the library's default halved chroma, so colours move further.
  TPixelImage image;
  ASSERT_TRUE(LoadJpeg("user:out.jpg", image));
  // ExpectGradient also wants alpha 255, so the 17 in the source pixels must not come back.
  ExpectGradient(image, false, 10);

  // A name that climbs out of the user folder is refused although the pixels are fine.
  EXPECT_FALSE(SaveJpeg("user:../out.jpg", 0.9f, 16, 16, 64, pixels.data()));
  // Rows of 60 bytes cannot hold 16 pixels of 4 bytes, which need 64.
  EXPECT_FALSE(SaveJpeg("user:out2.jpg", 0.9f, 16, 16, 60, pixels.data()));
}

}  // namespace
