/*
 * Keeps written bytes in one heap block that is replaced by a larger one when a write runs past
 * its end.
 */
#include "core/files/stringfile.h"

#include <climits>
#include <cstring>

bool TStringFileData::Open(const TString&, int) {
  mEof = false;
  return true;
}

void TStringFileData::Close() {
  mBuffer.reset();
  mCapacity = 0;
  ClearRange();
}

unsigned TStringFileData::Write(const void* buffer, unsigned count) {
  if (!buffer || count == 0) return 0;
  uint64_t end = uint64_t{mPosition} + count;
  if (end > INT_MAX) return 0;  // sizes are reported as int
  if (end > mCapacity) {
    // Doubling keeps repeated small writes from copying each time; a large write adds twice its
    // own size as well. Ten bytes into an empty buffer give a capacity of 20, then 100 more give
    // 240.
    uint64_t capacity = uint64_t{mCapacity} * 2;
    if (capacity < end) capacity += uint64_t{count} * 2;
    if (capacity < end) capacity = end;
    if (capacity > INT_MAX) capacity = INT_MAX;
    auto grown = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    if (mSize) std::memcpy(grown.get(), mBuffer.get(), mSize);
    mBuffer = std::move(grown);
    mCapacity = static_cast<uint32_t>(capacity);
    mData = mBuffer.get();
  }
  std::memcpy(mBuffer.get() + mPosition, buffer, count);
  mPosition = static_cast<uint32_t>(end);
  if (mPosition > mSize) mSize = mPosition;
  return count;
}
