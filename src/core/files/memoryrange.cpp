/*
 * Does the bounds arithmetic for positions in a block of memory, keeping each one within 0 and the
 * size.
 */
#include "core/files/memoryrange.h"

#include <algorithm>
#include <cstring>

#include "core/files/filedata.h"

bool SeekInRange(uint32_t& position, uint32_t size, int offset, int origin) {
  int64_t base;
  switch (origin) {
    case kSeekCurrent: base = position; break;
    case kSeekStart: base = 0; break;
    case kSeekEnd: base = size; break;
    default: return false;
  }
  // The sum is 64-bit so it cannot wrap. With size 10 and position 5, offset -6 gives -1 and is
  // refused, while 20 gives 25 and stops at 10.
  int64_t target = base + offset;
  if (target < 0) return false;
  position = static_cast<uint32_t>(std::min<int64_t>(target, size));
  return true;
}

unsigned CopyFromRange(const uint8_t* data, uint32_t size, uint32_t& position, void* buffer, unsigned count) {
  if (!data || !buffer || position >= size) return 0;
  unsigned n = std::min<unsigned>(count, size - position);
  std::memcpy(buffer, data + position, n);
  position += n;
  return n;
}
