#pragma once
// The base of the file kinds that read bytes held in memory: a registered block,
// a package entry, the "buffer:" file. Reads copy from the range; a short read
// raises the end-of-file flag and a seek back inside the range lowers it.
#include "core/files/filedata.h"

class TMemoryRangeData : public TFileData {
 public:
  bool Unget() override { return Seek(-1, kSeekCurrent); }
  // A target past the end stops at the end.
  bool Seek(int offset, int origin) override;
  int GetSize() override { return static_cast<int>(mSize); }
  int Tell() override { return static_cast<int>(mPosition); }
  unsigned Read(void* buffer, unsigned count) override;
  unsigned Write(const void*, unsigned) override { return 0; }
  bool IsEof() override { return mEof; }
  const uint8_t* GetBuffer() override { return nullptr; }

 protected:
  // A new range to read from, positioned at its start.
  void SetRange(const uint8_t* data, uint32_t size);
  void ClearRange();

  const uint8_t* mData = nullptr;
  uint32_t mSize = 0;
  uint32_t mPosition = 0;
  bool mEof = true;
};
