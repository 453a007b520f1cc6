#pragma once
// Screenshots for tests: the back buffer read back, shrunk when the expected
// picture is kept small, and compared with an expected PNG kept beside the
// test, within a per-channel tolerance and a count of pixels that may differ
// more. When the comparison fails, the picture drawn and a picture of the
// differences are written beside the expected one as <name>.actual.png and
// <name>.diff.png (and removed again by the next run that passes).
// QZ_REFRESH_EXPECTED=1 rewrites the expected picture from the run instead;
// review the picture before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sys::gfx {
class Device;
}

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows from the top

  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The device's back buffer, opaque; empty (with a test failure) when it cannot be read.
Screenshot CaptureBackBuffer(sys::gfx::Device& device, int width, int height);

// What the window of the current OpenGL context shows: the last frame
// presented on it, bars included (the offscreen driver's windows keep it),
// width x height pixels from its top-left corner, opaque.
Screenshot CaptureWindow(int width, int height);

// Each pixel the mean of a factor x factor block, opaque; a part block at the
// right or bottom edge is left out.
Screenshot Shrink(const Screenshot& shot, int factor);

// The width x height part of the shot from (left, top); empty when it does
// not lie inside the shot.
Screenshot Crop(const Screenshot& shot, int left, int top, int width, int height);

// PNG files of opaque pictures: alpha is written as 255 and ignored on reading.
bool ReadPngFile(const std::string& path, Screenshot& shot);
bool WritePngFile(const std::string& path, const Screenshot& shot);

struct ShotTolerance {
  int channel = 0;  // the largest difference of red, green or blue that still counts as equal
  int pixels = 0;   // how many pixels may differ by more
};

// Whether the shot matches the expected picture at expectedFile; on failure
// the message says how, and where the actual and difference pictures are.
::testing::AssertionResult MatchesExpected(const Screenshot& actual, const std::string& expectedFile,
                                           ShotTolerance tolerance);

// Whether two shots drawn in one test match within the tolerance; on
// failure the message says how many pixels differ, by how much at most, and
// where the first one is.
::testing::AssertionResult MatchesShot(const Screenshot& actual, const Screenshot& expected, ShotTolerance tolerance);

// The names the pictures of a failed comparison get beside expectedFile.
std::string ActualPictureFile(const std::string& expectedFile);
std::string DiffPictureFile(const std::string& expectedFile);
