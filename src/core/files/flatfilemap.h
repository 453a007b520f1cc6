#pragma once
// An entry of a mounted package, read straight from the package's mapping. The
// entry holds a share of the mapping, so it stays readable when its package is
// mounted again or unmounted.
#include <memory>

#include "core/files/filemap.h"
#include "core/files/memoryrangedata.h"

class TFlatFileMap : public TMemoryRangeData {
 public:
  // path: "@<package>:<offset>,<size>". Any mode opens; nothing is written.
  bool Open(const TString& path, int mode) override;
  void Close() override;

 private:
  std::shared_ptr<TFileMapData> mMapping;
};
