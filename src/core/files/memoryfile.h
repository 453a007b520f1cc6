#pragma once
// Read-only blocks of memory that the engine registers under a file name.
// The alias map points such a name at the block's registered id ("&<id>");
// opening reads the bytes in place. Only registered blocks can be opened: no
// text ever names a memory address.
#include "core/files/memoryrangedata.h"

class TMemoryFile : public TMemoryRangeData {
 public:
  // path: "&" and a registered block id. Read mode only.
  bool Open(const TString& path, int mode) override;
  void Close() override { ClearRange(); }
  bool IsEof() override { return mPosition == mSize; }
};

// Registers (or, with a null address, removes) a block under a file name; the
// name is looked up lower-cased. The caller keeps the block alive while it is
// registered.
void RegisterMemoryFile(const TString& name, const void* address, uint32_t size);
