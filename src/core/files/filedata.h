#pragma once
// TFileData: the data behind one open TFile. The kinds are a file on disk
// (TDiskFileData), a registered memory block (TMemoryFile), an entry of a
// mounted package (TFlatFileMap) and a growable buffer (TStringFileData).
#include <cstdint>

#include "core/base/tstring.h"

// File modes.
constexpr int kFileRead = 0;       // 0 or below
constexpr int kFileWrite = 1;      // create or truncate
constexpr int kFileAppend = 2;
constexpr int kFileReadWrite = 3;  // an existing file

// The engine's own seek origins (not stdio's).
constexpr int kSeekCurrent = 0;
constexpr int kSeekStart = 1;
constexpr int kSeekEnd = 2;

inline bool IsReadMode(int mode) { return mode <= kFileRead; }

class TFileData {
 public:
  virtual ~TFileData() = default;
  virtual bool Open(const TString& path, int mode) = 0;
  virtual void Close() = 0;
  // Steps back over the last byte read.
  virtual bool Unget() = 0;
  // false when the origin is unknown or the target lies before the start; the
  // position is then unchanged.
  virtual bool Seek(int offset, int origin) = 0;
  virtual int GetSize() = 0;
  virtual int Tell() = 0;
  virtual unsigned Read(void* buffer, unsigned count) = 0;
  virtual unsigned Write(const void* buffer, unsigned count) = 0;
  virtual bool IsEof() = 0;
  // The bytes held in memory, or null.
  virtual const uint8_t* GetBuffer() = 0;
};
