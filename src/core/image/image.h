#pragma once
// Decoded pictures in the engine's pixel layout: 4 bytes per pixel in the order
// blue, green, red, alpha (one little-endian 0xAARRGGBB word), rows top to
// bottom. Readers write into a TImageSink, so a caller can decode straight into
// storage of its own; TPixelImage is the plain owning form.
#include <cstddef>
#include <cstdint>
#include <vector>

// Sizes read from file headers are checked against these before anything is
// allocated for them.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = 32ull * 1024 * 1024;  // 128 MiB of pixels

// True when width x height is non-empty and within the limits above.
bool IsImageSizeAllowed(uint64_t width, uint64_t height);

// Where a reader puts its rows.
struct TPixelRows {
  uint8_t* first = nullptr;  // row 0; null: no storage
  size_t rowBytes = 0;       // step from one row to the next, at least width x 4
  uint8_t* Row(uint32_t y) const { return first + y * rowBytes; }
};

class TImageSink {
 public:
  virtual ~TImageSink() = default;
  // Called once per read, after the reader has checked the size with
  // IsImageSizeAllowed. The storage must stay valid until the read returns;
  // empty rows refuse the image and the read fails.
  virtual TPixelRows Allocate(uint32_t width, uint32_t height) = 0;
};

class TPixelImage : public TImageSink {
 public:
  TPixelImage() = default;

  // A zero-filled image; false (and empty) when the size is not allowed.
  bool Resize(uint32_t width, uint32_t height);
  void Clear();

  bool IsEmpty() const { return mWidth == 0; }
  uint32_t GetWidth() const { return mWidth; }
  uint32_t GetHeight() const { return mHeight; }
  size_t GetRowBytes() const { return size_t{mWidth} * 4; }
  uint8_t* GetPixels() { return mPixels.data(); }
  const uint8_t* GetPixels() const { return mPixels.data(); }

  // One pixel as 0xAARRGGBB; no range check beyond a debug assertion.
  uint32_t GetPixel(uint32_t x, uint32_t y) const;
  void SetPixel(uint32_t x, uint32_t y, uint32_t argb);

  TPixelRows Allocate(uint32_t width, uint32_t height) override;

 private:
  uint32_t mWidth = 0, mHeight = 0;
  std::vector<uint8_t> mPixels;
};
