#pragma once
// The in-memory file "buffer:": a buffer that grows as it is written, so a
// document can be written piece by piece and then taken as one block.
#include <memory>

#include "core/files/filedata.h"

class TStringFileData : public TFileData {
 public:
  // Always succeeds; the path is not used.
  bool Open(const TString& path, int mode) override;
  void Close() override;
  bool Unget() override { return Seek(-1, kSeekCurrent); }
  bool Seek(int offset, int origin) override;
  int GetSize() override { return static_cast<int>(mSize); }
  int Tell() override { return static_cast<int>(mPosition); }
  unsigned Read(void* buffer, unsigned count) override;
  unsigned Write(const void* buffer, unsigned count) override;
  bool IsEof() override { return mEof; }
  const uint8_t* GetBuffer() override { return mBuffer.get(); }

 private:
  int mMode = kFileRead;
  std::unique_ptr<uint8_t[]> mBuffer;
  uint32_t mCapacity = 0;
  uint32_t mSize = 0;  // the high-water mark of writing
  uint32_t mPosition = 0;
  bool mEof = true;
};
