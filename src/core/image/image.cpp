/*
 * Keeps decoded pixels in one contiguous buffer and applies the size limits before allocating.
 * Allocate goes through Resize, so a reader gets zeroed rows without padding, or empty rows when
 * the size or the memory is refused.
 */
#include "core/image/image.h"

#include <cassert>
#include <new>

bool IsImageSizeAllowed(uint64_t width, uint64_t height) {
  // The sides are tested first, so the product is at most 16384 x 16384 and cannot overflow.
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

bool TPixelImage::Resize(uint32_t width, uint32_t height) {
  Clear();
  if (!IsImageSizeAllowed(width, height)) return false;
  try {
    mPixels.assign(size_t{width} * height * 4, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  mWidth = width;
  mHeight = height;
  return true;
}

void TPixelImage::Clear() {
  mWidth = mHeight = 0;
  // Swapping with an empty vector releases the memory; clear() would keep the capacity.
  std::vector<uint8_t>().swap(mPixels);
}

uint32_t TPixelImage::GetPixel(uint32_t x, uint32_t y) const {
  assert(x < mWidth && y < mHeight);
  const uint8_t* p = mPixels.data() + (size_t{y} * mWidth + x) * 4;
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

void TPixelImage::SetPixel(uint32_t x, uint32_t y, uint32_t argb) {
  assert(x < mWidth && y < mHeight);
  uint8_t* p = mPixels.data() + (size_t{y} * mWidth + x) * 4;
  // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(argb >> (8 * i));
}

TPixelRows TPixelImage::Allocate(uint32_t width, uint32_t height) {
  if (!Resize(width, height)) return {};
  return {mPixels.data(), GetRowBytes()};
}
