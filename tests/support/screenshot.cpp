/*
 * Captures frames, cuts or shrinks them, and compares them with a PNG or with another capture.
 * Captures, PNG reads and shrinking force alpha to 255, and the comparison looks at red, green and
 * blue alone. An empty Screenshot stands for a failed capture or an impossible request, and both
 * comparisons turn it into a test failure. MatchesExpected clears old result pictures first, then
 * either rewrites the expected file or compares with it, and writes new result pictures only on
 * failure.
 */
#include "support/screenshot.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "system/gfx/device.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }
uint32_t Rgb(int r, int g, int b) { return kOpaque | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// The largest of the three channel differences, not their sum; alpha is ignored. 0xFF204060
// against 0xFF2A4060 gives 10, from red alone.
int Difference(uint32_t a, uint32_t b) {
  return std::max({std::abs(Red(a) - Red(b)), std::abs(Green(a) - Green(b)), std::abs(Blue(a) - Blue(b))});
}

// The file name with its ".png" ending replaced by the given one.
std::string Beside(const std::string& expectedFile, const char* ending) {
  // Only the last extension goes: dir/shot.png with ".diff.png" becomes dir/shot.diff.png, while
  // shot.v2.png would keep its ".v2".
  std::filesystem::path path(expectedFile);
  return (path.parent_path() / (path.stem().string() + ending)).string();
}

bool RefreshWanted() {
  // Set but empty counts as off; any other value, even "0", turns the refresh on.
  const char* refresh = std::getenv("QZ_REFRESH_EXPECTED");
  return refresh && *refresh;
}

// The expected picture dimmed to grey, with the pixels that differ beyond the
// tolerance in full red.
Screenshot DiffPicture(const Screenshot& actual, const Screenshot& expected, int channel) {
  // Both pictures must have the same size, since one index walks the two pixel arrays;
  // MatchesExpected checks this before calling.
  Screenshot diff{actual.width, actual.height, std::vector<uint32_t>(actual.pixels.size())};
  for (size_t i = 0; i < actual.pixels.size(); ++i) {
    const uint32_t e = expected.pixels[i];
    // Dividing by 9 takes the mean of the channels and then a third of it, so grey never exceeds
    // 85 and cannot be confused with the red marks. 0x204060 gives (32 + 64 + 96) / 9 = 21.
    const int grey = (Red(e) + Green(e) + Blue(e)) / 9;
    diff.pixels[i] = Difference(actual.pixels[i], e) > channel ? Rgb(255, 0, 0) : Rgb(grey, grey, grey);
  }
  return diff;
}

}  // namespace

Screenshot CaptureBackBuffer(sys::gfx::Device& device, int width, int height) {
  Screenshot shot{width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
  if (device.ReadBackBuffer(0, 0, width, height, shot.pixels.data(), width) != sys::kDeviceOk) {
    ADD_FAILURE() << "the back buffer cannot be read";
    // The empty shot makes a later comparison fail as well, instead of comparing a buffer of
    // zeros.
    return {};
  }
  // Whole pixel values are compared in places, so whatever alpha the back buffer holds must not
  // show.
  for (uint32_t& pixel : shot.pixels) pixel |= kOpaque;
  return shot;
}

Screenshot CaptureWindow(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Screenshot shot{width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
  // glReadPixels reads from the bound read framebuffer. The current binding is remembered so that
  // the program's own rendering state is the same after the capture; framebuffer 0 is the window
  // itself.
  GLint reading = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // On a little-endian machine the bytes blue, green, red, alpha form 0xAARRGGBB in a uint32_t. At
  // four bytes a pixel, the default pack alignment adds no padding between rows.
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, shot.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(reading));
  // OpenGL's rows run from the bottom.
  for (int row = 0; row < height / 2; ++row)
    std::swap_ranges(shot.pixels.begin() + ptrdiff_t(row) * width, shot.pixels.begin() + ptrdiff_t(row + 1) * width,
                     shot.pixels.begin() + ptrdiff_t(height - 1 - row) * width);
  for (uint32_t& pixel : shot.pixels) pixel |= kOpaque;
  return shot;
}

Screenshot Crop(const Screenshot& shot, int left, int top, int width, int height) {
  // A part that touches the edge still fits: in a shot 16 wide, left 10 with width 6 passes and
  // width 7 gives an empty shot.
  if (left < 0 || top < 0 || width < 0 || height < 0 || shot.width < left + width || shot.height < top + height)
    return {};
  Screenshot part{width, height, {}};
  part.pixels.reserve(size_t(width) * size_t(height));
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) part.pixels.push_back(shot.At(x, y));
  return part;
}

Screenshot Shrink(const Screenshot& shot, int factor) {
  if (factor < 1) return {};
  // Integer division drops the part blocks: 5 x 3 with factor 2 becomes 2 x 1, so the loops below
  // never read past the shot's edge.
  Screenshot out{shot.width / factor, shot.height / factor, {}};
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  const int n = factor * factor;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const uint32_t c = shot.At(x * factor + dx, y * factor + dy);
          r += Red(c);
          g += Green(c);
          b += Blue(c);
        }
      // The mean is rounded down in each channel. Four pixels whose reds add up to 12 and greens
      // to 255 give 12 / 4 = 3 and 255 / 4 = 63, which is 0xFF033F00.
      out.pixels[size_t(y) * size_t(out.width) + size_t(x)] = Rgb(r / n, g / n, b / n);
    }
  return out;
}

// Returns false and leaves the shot untouched when the file cannot be opened or decoded, because
// the shot is filled only after libpng has finished.
bool ReadPngFile(const std::string& path, Screenshot& shot) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format has to be set before PNG_IMAGE_SIZE, which depends on it. Asking for alpha keeps
  // libpng from blending transparent pixels into a background; the loop below then skips every
  // fourth byte.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  shot.width = int(image.width);
  shot.height = int(image.height);
  shot.pixels.resize(size_t(image.width) * size_t(image.height));
  for (size_t i = 0; i < shot.pixels.size(); ++i)
    shot.pixels[i] = Rgb(bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2]);
  return true;
}

bool WritePngFile(const std::string& path, const Screenshot& shot) {
  // libpng trusts the width and height it is given, so a pixel count that disagrees with them
  // would make it read outside the buffer.
  if (shot.width <= 0 || shot.height <= 0 || shot.pixels.size() != size_t(shot.width) * size_t(shot.height))
    return false;
  // Three bytes a pixel, so no alpha reaches the file.
  std::vector<uint8_t> bytes(shot.pixels.size() * 3);
  for (size_t i = 0; i < shot.pixels.size(); ++i) {
    bytes[3 * i] = uint8_t(Red(shot.pixels[i]));
    bytes[3 * i + 1] = uint8_t(Green(shot.pixels[i]));
    bytes[3 * i + 2] = uint8_t(Blue(shot.pixels[i]));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(shot.width);
  image.height = png_uint_32(shot.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

std::string ActualPictureFile(const std::string& expectedFile) { return Beside(expectedFile, ".actual.png"); }
std::string DiffPictureFile(const std::string& expectedFile) { return Beside(expectedFile, ".diff.png"); }

::testing::AssertionResult MatchesExpected(const Screenshot& actual, const std::string& expectedFile,
                                           ShotTolerance tolerance) {
  const std::string actualFile = ActualPictureFile(expectedFile), diffFile = DiffPictureFile(expectedFile);
  std::error_code ignored;
  // Removed before any return, so pictures from an earlier failure cannot outlive a pass. The
  // error code keeps a failed removal from throwing.
  std::filesystem::remove(actualFile, ignored);
  std::filesystem::remove(diffFile, ignored);
  // Checked before the refresh, so a failed capture cannot replace the expected picture.
  if (actual.pixels.empty()) return ::testing::AssertionFailure() << "nothing was captured";
  if (RefreshWanted()) {
    if (!WritePngFile(expectedFile, actual))
      return ::testing::AssertionFailure() << "the expected picture " << expectedFile << " cannot be written";
    return ::testing::AssertionSuccess() << "the expected picture " << expectedFile << " was rewritten";
  }

  Screenshot expected;
  const bool read = ReadPngFile(expectedFile, expected);
  const bool sameSize = read && expected.width == actual.width && expected.height == actual.height;
  // Each pixel beyond the channel tolerance adds one. With 64 pixels off by 10, the tolerance {9,
  // 64} passes, {9, 63} fails and {10, 0} passes.
  int differing = 0;
  if (sameSize)
    for (size_t i = 0; i < actual.pixels.size(); ++i) differing += Difference(actual.pixels[i], expected.pixels[i]) > tolerance.channel;
  if (sameSize && differing <= tolerance.pixels) return ::testing::AssertionSuccess();

  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (!read)
    failure << "the expected picture " << expectedFile
            << " cannot be read (QZ_REFRESH_EXPECTED=1 writes it from this run)";
  else if (!sameSize)
    failure << "the picture drawn is " << actual.width << " x " << actual.height << ", the expected one "
            << expected.width << " x " << expected.height;
  else
    failure << differing << " pixels differ by more than " << tolerance.channel << " in a channel; "
            << tolerance.pixels << " may";
  // A failed write only changes the message; the comparison's own result stands either way.
  if (WritePngFile(actualFile, actual))
    failure << "; the picture drawn is " << actualFile;
  else
    failure << "; the picture drawn cannot be written to " << actualFile;
  // A picture of another size has no pixel-by-pixel counterpart, so it gets no difference picture.
  if (sameSize && WritePngFile(diffFile, DiffPicture(actual, expected, tolerance.channel)))
    failure << ", the differences (in red) are " << diffFile;
  return failure;
}

::testing::AssertionResult MatchesShot(const Screenshot& actual, const Screenshot& expected, ShotTolerance tolerance) {
  // Two empty shots would otherwise count as equal and hide a failed capture.
  if (actual.pixels.empty() || expected.pixels.empty()) return ::testing::AssertionFailure() << "nothing was captured";
  if (actual.width != expected.width || actual.height != expected.height)
    return ::testing::AssertionFailure() << "the shots are " << actual.width << " x " << actual.height << " and "
                                         << expected.width << " x " << expected.height;
  int differing = 0, largest = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < actual.height; ++y)
    for (int x = 0; x < actual.width; ++x) {
      const int d = Difference(actual.At(x, y), expected.At(x, y));
      // Taken before the tolerance test, so it covers every pixel.
      largest = std::max(largest, d);
      if (d <= tolerance.channel) continue;
      // True only for the first pixel over the tolerance; the scan runs row by row, so that is the
      // leftmost one in the topmost such row.
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  // With an allowance of zero or more, getting past this line means at least one pixel was over,
  // so firstX and firstY are set.
  if (differing <= tolerance.pixels) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ by more than " << tolerance.channel
                                       << " in a channel (" << tolerance.pixels << " may), by up to " << largest
                                       << "; the first at (" << firstX << ", " << firstY << "): " << std::hex
                                       << actual.At(firstX, firstY) << " against " << expected.At(firstX, firstY);
}
