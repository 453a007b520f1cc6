#pragma once
// Helpers the codec glue shares. Everything here is safe to call from a
// library callback: nothing throws.
#include <cstddef>
#include <cstdint>

#include "core/base/tstring.h"
#include "core/image/image.h"

class TFile;

// A library's last error text, kept in a fixed buffer so that recording it
// allocates nothing.
class TCodecMessage {
 public:
  void Set(const char* text);
  const char* Text() const { return mText[0] ? mText : "unknown error"; }

 private:
  char mText[200] = {};
};

// Reads or writes exactly count bytes; false on a short transfer.
bool ReadFully(TFile* file, void* buffer, size_t count);
bool WriteFully(TFile* file, const void* buffer, size_t count);

// The sink's rows, or empty rows when the sink refuses or throws.
TPixelRows AllocateRows(TImageSink& sink, uint32_t width, uint32_t height) noexcept;

// Arguments a writer can use: a non-empty image with rows of at least width x 4 bytes.
bool IsWritableImage(uint32_t width, uint32_t height, size_t rowBytes, const uint8_t* pixels);

// Logs "ERROR: <operation> <file>: <why>" and answers false.
bool FailCodec(const char* operation, const TString& fileName, const char* why);
