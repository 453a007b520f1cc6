#include "system/gfx/pixelformats.h"

namespace sys::gfx {
namespace {

struct Entry {
  PixelFormat format;
  GlFormat gl;
};

// Each client layout reads the format's pixel words as they lie in memory:
// the _REV packed types put the first named component in the lowest bits.
// Formats without alpha use an internal format without alpha, so sampling
// gives alpha 1 and reading back gives the top bits set. R5G6B5 is stored in
// 8 bits per channel: the 5-bit internal form would drop a bit of green.
constexpr Entry kFormats[] = {
    {PixelFormat::R8G8B8, {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, 3, false}},
    {PixelFormat::A8R8G8B8, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, true}},
    {PixelFormat::X8R8G8B8, {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, 4, true}},
    {PixelFormat::R5G6B5, {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2, false}},
    {PixelFormat::X1R5G5B5, {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false}},
    {PixelFormat::A1R5G5B5, {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2, false}},
    {PixelFormat::A4R4G4B4, {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false}},
    {PixelFormat::X4R4G4B4, {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2, false}},
    {PixelFormat::A2B10G10R10, {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, false}},
    {PixelFormat::A8B8G8R8, {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false}},
    {PixelFormat::X8B8G8R8, {GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false}},
    {PixelFormat::A2R10G10B10, {GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, 4, false}},
};

}  // namespace

const GlFormat* FindGlFormat(PixelFormat format) {
  for (const Entry& entry : kFormats)
    if (entry.format == format) return &entry.gl;
  return nullptr;
}

}  // namespace sys::gfx
