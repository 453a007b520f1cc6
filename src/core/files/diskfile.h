#pragma once
// A file on disk, read and written through stdio.
#include <cstdio>

#include "core/files/filedata.h"

class TDiskFileData : public TFileData {
 public:
  ~TDiskFileData() override { Close(); }
  // Opens the disk path with "rb", "wb", "ab" or "rb+" by mode; folders and
  // empty paths are refused.
  bool Open(const TString& path, int mode) override;
  void Close() override;
  bool Unget() override;
  bool Seek(int offset, int origin) override;
  int GetSize() override;
  int Tell() override;
  unsigned Read(void* buffer, unsigned count) override;
  unsigned Write(const void* buffer, unsigned count) override;
  bool IsEof() override;
  const uint8_t* GetBuffer() override { return nullptr; }

 private:
  FILE* mFile = nullptr;
  int32_t mLastByte = -1;
};
