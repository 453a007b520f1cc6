/*
 * Converts between 0xAARRGGBB pixels and locked surfaces by describing each format as channel
 * masks. GetFormatMasks supplies the masks, FieldOf turns each into a position and a width, and
 * LayoutOf joins them with the pixel size in bytes. Writing sends each channel through Place and
 * reading sends it back through Take, so a new format of whole bytes, four at most, needs only a
 * line in the mask table. Nothing is kept between calls.
 */
#include "platform/dxpixelformats.h"

#include <algorithm>
#include <cstring>

#include "core/base/log.h"

using sys::gfx::PixelFormat;

namespace {

// How one channel of an engine pixel maps onto its field.
struct Field {
  uint32_t mask = 0;
  int low = 0;    // lowest bit of the field
  int count = 0;  // bits of the field
};

Field FieldOf(uint32_t mask) { return Field{mask, LowestBit(mask), CountBits(mask)}; }

// An 8-bit channel value placed into its field.
uint32_t Place(uint32_t byte, const Field& f) {
  if (f.count == 0) return 0;
  // Narrow fields keep the byte's top bits: 0xFF in the red of R5G6B5 becomes 31, then 0xF800 in
  // place. A 10-bit field gets the byte shifted up by 2, so 0x80 becomes 0x200.
  uint32_t value = f.count <= 8 ? byte >> (8 - f.count) : byte << (f.count - 8);
  return (value << f.low) & f.mask;
}

// A field read back with its top bit on bit 7.
uint32_t Take(uint32_t pixel, const Field& f) {
  if (f.count == 0) return 0;
  int top = f.low + f.count - 1;
  uint32_t value = pixel & f.mask;
  // The missing low bits stay 0 and are not filled in, so full red in R5G6B5, 0xF800 with its top
  // at bit 15, reads back as 0xF8 and not 0xFF. A one-bit alpha that is set reads as 0x80.
  return (top > 7 ? value >> (top - 7) : value << (7 - top)) & 0xFF;
}

uint32_t ReadPixel(const uint8_t* at, int bytes) {
  // Starts at 0 because a 2 or 3 byte pixel leaves the upper bytes untouched.
  uint32_t value = 0;
  std::memcpy(&value, at, size_t(bytes));  // little-endian: the low bytes come first
  return value;
}

void WritePixel(uint8_t* at, int bytes, uint32_t value) { std::memcpy(at, &value, size_t(bytes)); }

struct Layout {
  int bytes = 0;
  Field red, green, blue, alpha;
};

Layout LayoutOf(PixelFormat format) {
  TFormatMasks masks = GetFormatMasks(format);
  // A format without masks has 0 bits and so 0 bytes, which both conversions take as the sign to
  // refuse it.
  return Layout{masks.bits / 8, FieldOf(masks.red), FieldOf(masks.green), FieldOf(masks.blue), FieldOf(masks.alpha)};
}

}  // namespace

TFormatMasks GetFormatMasks(PixelFormat format) {
  switch (format) {
    case PixelFormat::R8G8B8: return {24, 0xFF0000, 0xFF00, 0xFF, 0};
    case PixelFormat::A8R8G8B8: return {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    case PixelFormat::X8R8G8B8: return {32, 0xFF0000, 0xFF00, 0xFF, 0};
    case PixelFormat::R5G6B5: return {16, 0xF800, 0x07E0, 0x001F, 0};
    case PixelFormat::X1R5G5B5: return {16, 0x7C00, 0x03E0, 0x001F, 0};
    case PixelFormat::A1R5G5B5: return {16, 0x7C00, 0x03E0, 0x001F, 0x8000};
    case PixelFormat::A4R4G4B4: return {16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    case PixelFormat::X4R4G4B4: return {16, 0x0F00, 0x00F0, 0x000F, 0};
    case PixelFormat::A2B10G10R10: return {32, 0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000};
    case PixelFormat::A8B8G8R8: return {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    case PixelFormat::X8B8G8R8: return {32, 0xFF, 0xFF00, 0xFF0000, 0};
    case PixelFormat::A2R10G10B10: return {32, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
    default: return {};
  }
}

int CountBits(uint32_t mask) {
  int count = 0;
  // Each step clears the lowest set bit, so the loop runs once per set bit: five times for 0xF800.
  for (; mask; mask &= mask - 1) ++count;
  return count;
}

int LowestBit(uint32_t mask) {
  // Without this test the loop below would never end for an empty mask.
  if (!mask) return 0;
  int bit = 0;
  while (!(mask & 1u)) {
    mask >>= 1;
    ++bit;
  }
  return bit;
}

void WriteSurfacePixels(const TLockedSurface& locked, const TSurfaceDesc& desc, int width, int height, bool hasAlpha,
                        const uint32_t* pixels) {
  const Layout layout = LayoutOf(desc.format);
  if (layout.bytes == 0 || !locked.bits || !pixels || width <= 0 || height <= 0) return;
  width = std::min(width, desc.width);
  height = std::min(height, desc.height);
  auto* base = static_cast<uint8_t*>(locked.bits);
  // Rows can be copied whole only if the layout is the engine's own and alpha is kept; without
  // hasAlpha each pixel must still be made opaque.
  const bool plain = desc.format == PixelFormat::A8R8G8B8 && hasAlpha;
  auto convertRow = [&](const uint32_t* source, uint8_t* out) {
    if (plain) {
      std::memcpy(out, source, size_t(width) * 4);
      return;
    }
    for (int x = 0; x < width; ++x, out += layout.bytes) {
      uint32_t p = source[x];
      uint32_t value = Place((p >> 16) & 0xFF, layout.red) | Place((p >> 8) & 0xFF, layout.green) |
                       Place(p & 0xFF, layout.blue) |
                       (hasAlpha ? Place(p >> 24, layout.alpha) : layout.alpha.mask);
      WritePixel(out, layout.bytes, value);
    }
  };
  for (int y = 0; y < height; ++y) {
    uint8_t* row = base + size_t(y) * size_t(locked.pitch);
    convertRow(pixels + size_t(y) * size_t(width), row);
    // The one-texel border beside a padded image.
    if (width < desc.width)
      std::memcpy(row + size_t(width) * layout.bytes, row + size_t(width - 1) * layout.bytes, size_t(layout.bytes));
  }
  if (height < desc.height)
    convertRow(pixels + size_t(height - 1) * size_t(width), base + size_t(height) * size_t(locked.pitch));
}

// Only the format is taken from desc. The width and height are not cut to the surface's size as
// they are when writing, so the caller must keep them within it.
bool ExtractSurface(const TSurfaceDesc& desc, int width, int height, bool hasAlpha, uint32_t* pixels,
                    const TLockedSurface& locked) {
  const Layout layout = LayoutOf(desc.format);
  if (layout.bytes == 0) {
    WriteLog("ExtractSurface Encountered unknown format: %d", int(desc.format));
    return false;
  }
  if (!locked.bits || !pixels) return false;
  const bool opaque = layout.bytes == 3 || !hasAlpha;
  const auto* base = static_cast<const uint8_t*>(locked.bits);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = base + size_t(y) * size_t(locked.pitch);
    // Source rows are a pitch apart and may carry padding, while output rows follow each other
    // directly, so pixels needs room for width times height words.
    uint32_t* out = pixels + size_t(y) * size_t(width);
    for (int x = 0; x < width; ++x, in += layout.bytes) {
      uint32_t p = ReadPixel(in, layout.bytes);
      uint32_t alpha = opaque ? 255 : Take(p, layout.alpha);
      out[x] = alpha << 24 | Take(p, layout.red) << 16 | Take(p, layout.green) << 8 | Take(p, layout.blue);
    }
  }
  return true;
}
