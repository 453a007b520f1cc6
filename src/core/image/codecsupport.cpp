#include "core/image/codecsupport.h"

#include <algorithm>
#include <cstring>

#include "core/base/log.h"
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

// Moves count bytes in pieces of what one call can take; false when a call moves nothing.
template <typename Byte, typename Move>
bool MoveFully(Byte* bytes, size_t count, Move move) {
  while (count > 0) {
    unsigned moved = move(bytes, static_cast<unsigned>(std::min(count, kPiece)));
    if (moved == 0) return false;
    bytes += moved;
    count -= moved;
  }
  return true;
}
}  // namespace

bool ReadFully(TFile* file, void* buffer, size_t count) {
  return MoveFully(static_cast<uint8_t*>(buffer), count,
                   [file](uint8_t* bytes, unsigned piece) { return FileRead(file, bytes, piece); });
}

bool WriteFully(TFile* file, const void* buffer, size_t count) {
  return MoveFully(static_cast<const uint8_t*>(buffer), count,
                   [file](const uint8_t* bytes, unsigned piece) { return FileWrite(file, bytes, piece); });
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

bool FailCodec(const char* operation, const TString& fileName, const char* why) {
  WriteLog("ERROR: %s %s: %s", operation, fileName, why);
  return false;
}
