#pragma once
// The device's pixel formats as channel masks, and the conversion of engine
// pixels (0xAARRGGBB words) into a locked surface of any known format and
// back.
#include <cstdint>

#include "system/gfx/gfxtypes.h"

// Bits per pixel and the channel masks of a format; bits 0 for a format
// without a known layout.
struct TFormatMasks {
  int bits = 0;
  uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};
TFormatMasks GetFormatMasks(sys::gfx::PixelFormat format);
// Set bits of a mask, and the number of its lowest set bit (both 0 for 0).
int CountBits(uint32_t mask);
int LowestBit(uint32_t mask);

// A locked surface: its first pixel and its pitch in bytes.
struct TLockedSurface {
  void* bits = nullptr;
  int pitch = 0;
};

// What a surface is: its format and size.
struct TSurfaceDesc {
  sys::gfx::PixelFormat format = sys::gfx::PixelFormat::Unknown;
  int width = 0;
  int height = 0;
};

// Writes width x height engine pixels into the surface, each channel cut to
// its field's width (its top bits kept; 10-bit fields get the byte shifted
// up), alpha opaque unless hasAlpha. When the image is smaller than the
// surface its last column and last row are written once more beside it, so
// filtering at the image's edge reads no undefined padding. A format without
// a layout writes nothing.
void WriteSurfacePixels(const TLockedSurface& locked, const TSurfaceDesc& desc, int width, int height, bool hasAlpha,
                        const uint32_t* pixels);

// Reads width x height pixels of the surface into packed engine pixels; each
// channel's top bit lands on bit 7. Alpha is 255 for 24-bit formats and
// without hasAlpha. An unknown format is logged and refused.
bool ExtractSurface(const TSurfaceDesc& desc, int width, int height, bool hasAlpha, uint32_t* pixels,
                    const TLockedSurface& locked);
