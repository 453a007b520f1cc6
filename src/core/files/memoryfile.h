#pragma once
// Read-only blocks of memory that the engine registers under a file name.
// The alias map points such a name at the block's registered id ("&<id>");
// opening reads the bytes in place. Only registered blocks can be opened: no
// text ever names a memory address.
#include "core/files/filedata.h"

class TMemoryFile : public TFileData {
 public:
  // path: "&" and a registered block id. Read mode only.
  bool Open(const TString& path, int mode) override;
  void Close() override;
  bool Unget() override { return Seek(-1, kSeekCurrent); }
  bool Seek(int offset, int origin) override;
  int GetSize() override { return static_cast<int>(mSize); }
  int Tell() override { return static_cast<int>(mPosition); }
  unsigned Read(void* buffer, unsigned count) override;
  unsigned Write(const void*, unsigned) override { return 0; }
  bool IsEof() override { return mPosition == mSize; }
  const uint8_t* GetBuffer() override { return nullptr; }

 private:
  const uint8_t* mAddress = nullptr;
  uint32_t mPosition = 0;
  uint32_t mSize = 0;
  int mMode = kFileRead;
};

// Registers (or, with a null address, removes) a block under a file name; the
// name is looked up lower-cased. The caller keeps the block alive while it is
// registered.
void RegisterMemoryFile(const TString& name, const void* address, uint32_t size);
