#pragma once
// The in-memory file "buffer:": a buffer that grows as it is written, so a
// document can be written piece by piece and then taken as one block.
#include <memory>

#include "core/files/memoryrangedata.h"

class TStringFileData : public TMemoryRangeData {
 public:
  // Always succeeds; the path is not used.
  bool Open(const TString& path, int mode) override;
  void Close() override;
  // Grows the buffer as needed; the size is the high-water mark of writing.
  unsigned Write(const void* buffer, unsigned count) override;
  const uint8_t* GetBuffer() override { return mBuffer.get(); }

 private:
  std::unique_ptr<uint8_t[]> mBuffer;
  uint32_t mCapacity = 0;
};
