/*
 * Reads from a byte range that a derived class sets, tracking a position and a separate
 * end-of-file flag. As in stdio, the flag follows from a read that fell short, not from the
 * position.
 */
#include "core/files/memoryrangedata.h"

#include <algorithm>
#include <cstring>

bool TMemoryRangeData::Seek(int offset, int origin) {
  int64_t base;
  switch (origin) {
    case kSeekCurrent: base = mPosition; break;
    case kSeekStart: base = 0; break;
    case kSeekEnd: base = mSize; break;
    default: return false;
  }
  int64_t target = base + offset;
  if (target < 0) return false;
  mPosition = static_cast<uint32_t>(std::min<int64_t>(target, mSize));
  // Landing exactly on the end leaves the flag as it was.
  if (mPosition < mSize) mEof = false;
  return true;
}

unsigned TMemoryRangeData::Read(void* buffer, unsigned count) {
  unsigned n = 0;
  if (mData && buffer && mPosition < mSize) {
    n = std::min<unsigned>(count, mSize - mPosition);
    std::memcpy(buffer, mData + mPosition, n);
    mPosition += n;
  }
  // Reading all 10 bytes of a 10-byte range does not raise the flag; asking for an 11th does.
  if (n < count) mEof = true;
  return n;
}

void TMemoryRangeData::SetRange(const uint8_t* data, uint32_t size) {
  mData = data;
  mSize = size;
  mPosition = 0;
  mEof = false;
}

void TMemoryRangeData::ClearRange() {
  mData = nullptr;
  mSize = mPosition = 0;
  // With no range set, the file reports its end at once.
  mEof = true;
}
