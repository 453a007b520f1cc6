/*
 * Parses an "@package:offset,size" path, fetches that package's mapping and exposes the entry's
 * bytes as a memory range. The bounds are checked against the mapping before the range is set,
 * since reads rely on the range alone.
 */
#include "core/files/flatfilemap.h"

#include <cerrno>
#include <cstdlib>

#include "core/base/log.h"
#include "core/files/package.h"

namespace {

// Reads decimal digits up to the expected separator (0 for the end).
bool ReadNumber(const char*& text, char separator, uint64_t& value) {
  // strtoull itself would accept leading blanks and a sign, so the first character must be a
  // digit.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long number = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != separator) return false;
  value = number;
  text = separator ? end + 1 : end;
  return true;
}

}  // namespace

bool TFlatFileMap::Open(const TString& path, int) {
  Close();
  const char* text = path.CStr();
  if (*text++ != '@') return false;
  uint64_t index = 0, offset = 0, size = 0;
  if (!ReadNumber(text, ':', index) || !ReadNumber(text, ',', offset) || !ReadNumber(text, 0, size)) return false;
  // An index too large for int becomes -1, which GetPackageMapping refuses, instead of being
  // narrowed to some other slot.
  std::shared_ptr<TFileMapData> mapping = GetPackageMapping(index > INT32_MAX ? -1 : static_cast<int>(index));
  if (!mapping) return false;
  if (!mapping->GetBase()) {
    WriteLog("error reading %s from flat file", path);
    return false;
  }
  // Subtracting avoids an overflowing sum. With 100 bytes mapped and offset 90, a size of 10 fits
  // and 11 is refused.
  if (offset > mapping->GetSize() || size > mapping->GetSize() - offset) {
    WriteLog("ERROR: %s lies outside its package's %u bytes", path, mapping->GetSize());
    return false;
  }
  mMapping = std::move(mapping);
  SetRange(mMapping->GetBase() + offset, static_cast<uint32_t>(size));
  return true;
}

void TFlatFileMap::Close() {
  // The range points into the mapping, so it is cleared before the share that keeps those bytes
  // mapped is dropped.
  ClearRange();
  mMapping.reset();
}
