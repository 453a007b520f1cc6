#include "core/image/codecsupport.h"

#include <algorithm>
#include <cstring>

#include "core/files/file.h"

void TCodecMessage::Set(const char* text) {
  if (!text) text = "";
  size_t length = std::min(std::strlen(text), sizeof mText - 1);
  // Some libraries end their messages with a newline; the log adds its own.
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
  std::memcpy(mText, text, length);
  mText[length] = 0;
}

namespace {
// TFile counts in unsigned; larger transfers go in pieces.
constexpr size_t kPiece = 1u << 30;
}  // namespace

bool ReadFully(TFile* file, void* buffer, size_t count) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    unsigned piece = static_cast<unsigned>(std::min(count, kPiece));
    unsigned got = FileRead(file, bytes, piece);
    if (got == 0) return false;
    bytes += got;
    count -= got;
  }
  return true;
}

bool WriteFully(TFile* file, const void* buffer, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    unsigned piece = static_cast<unsigned>(std::min(count, kPiece));
    unsigned put = FileWrite(file, bytes, piece);
    if (put == 0) return false;
    bytes += put;
    count -= put;
  }
  return true;
}

TPixelRows AllocateRows(TImageSink& sink, uint32_t width, uint32_t height) noexcept {
  try {
    TPixelRows rows = sink.Allocate(width, height);
    if (rows.rowBytes < size_t{width} * 4) return {};
    return rows;
  } catch (...) {
    return {};
  }
}

bool IsWritableImage(uint32_t width, uint32_t height, size_t rowBytes, const uint8_t* pixels) {
  return pixels && width > 0 && height > 0 && rowBytes / 4 >= width;
}
