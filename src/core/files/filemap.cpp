#include "core/files/filemap.h"

#include <limits>

#include "core/files/filesystem.h"

bool TFileMapData::Open(const TString& path) {
  Close();
  TString diskPath = path;
  if (diskPath.View().starts_with("::")) diskPath = diskPath.Substr(2);
  TString full = GetFullPath(diskPath);
  if (full.IsEmpty() || !mMapping.Open(full.CStr())) return false;
  // Offsets into a package are 32-bit; a larger file is not one of ours.
  if (mMapping.Size() > std::numeric_limits<uint32_t>::max()) {
    mMapping.Close();
    return false;
  }
  return true;
}

bool TFileMapHandler::Open(const TString& path) {
  mPath = path;
  return mData->Open(path);
}
