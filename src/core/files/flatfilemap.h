#pragma once
// An entry of a mounted package, read straight from the package's mapping. The
// entry holds a share of the mapping, so it stays readable when its package is
// mounted again or unmounted.
#include <memory>

#include "core/files/filedata.h"
#include "core/files/filemap.h"

class TFlatFileMap : public TFileData {
 public:
  // path: "@<package>:<offset>,<size>". Any mode opens; nothing is written.
  bool Open(const TString& path, int mode) override;
  void Close() override;
  bool Unget() override { return Seek(-1, kSeekCurrent); }
  bool Seek(int offset, int origin) override;
  int GetSize() override { return static_cast<int>(mSize); }
  int Tell() override { return static_cast<int>(mPosition); }
  unsigned Read(void* buffer, unsigned count) override;
  unsigned Write(const void*, unsigned) override { return 0; }
  bool IsEof() override { return mEof; }
  const uint8_t* GetBuffer() override { return nullptr; }

 private:
  int mMode = kFileRead;
  const uint8_t* mAddress = nullptr;
  uint32_t mSize = 0;
  uint32_t mPosition = 0;
  bool mEof = true;
  std::shared_ptr<TFileMapData> mMapping;
};
