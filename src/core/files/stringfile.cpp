#include "core/files/stringfile.h"

#include <climits>
#include <cstring>

#include "core/files/memoryrange.h"

bool TStringFileData::Open(const TString&, int mode) {
  mMode = mode;
  mEof = false;
  return true;
}

void TStringFileData::Close() {
  mBuffer.reset();
  mMode = 0;
  mCapacity = mSize = mPosition = 0;
  mEof = true;
}

bool TStringFileData::Seek(int offset, int origin) {
  if (!SeekInRange(mPosition, mSize, offset, origin)) return false;
  if (mPosition < mSize) mEof = false;
  return true;
}

unsigned TStringFileData::Read(void* buffer, unsigned count) {
  unsigned n = CopyFromRange(mBuffer.get(), mSize, mPosition, buffer, count);
  if (n < count) mEof = true;
  return n;
}

unsigned TStringFileData::Write(const void* buffer, unsigned count) {
  if (!buffer || count == 0) return 0;
  uint64_t end = uint64_t{mPosition} + count;
  if (end > INT_MAX) return 0;  // sizes are reported as int
  if (end > mCapacity) {
    uint64_t capacity = uint64_t{mCapacity} * 2;
    if (capacity < end) capacity += uint64_t{count} * 2;
    if (capacity < end) capacity = end;
    if (capacity > INT_MAX) capacity = INT_MAX;
    auto grown = std::make_unique<uint8_t[]>(capacity);
    if (mSize) std::memcpy(grown.get(), mBuffer.get(), mSize);
    mBuffer = std::move(grown);
    mCapacity = static_cast<uint32_t>(capacity);
  }
  std::memcpy(mBuffer.get() + mPosition, buffer, count);
  mPosition = static_cast<uint32_t>(end);
  if (mPosition > mSize) mSize = mPosition;
  return count;
}
