#pragma once
// A 128-bit digest of what a frame gives the back buffer, in order: two
// frames with the same digest gave it the same bytes. It reads each byte
// once, several lanes at a time, so a frame's vertices cost a fraction of a
// copy. Not a cipher: chance collisions are out of reach, crafted ones are
// not (a crafted frame could at worst leave the shown picture on screen).
// Internal to the device.
#include <cstddef>
#include <cstdint>

namespace sys::gfx {

struct Digest {
  uint64_t low = 0, high = 0;
  bool operator==(const Digest& other) const { return low == other.low && high == other.high; }
  bool operator!=(const Digest& other) const { return !(*this == other); }
};

// The digest of one run of bytes.
Digest DigestOf(const void* data, size_t size);

// Runs of bytes folded in one after another; the order counts, and so do
// the lengths of the runs.
class FrameDigest {
 public:
  void Reset() { mValue = Digest{}; }
  void Add(const void* data, size_t size) { Fold(DigestOf(data, size)); }
  template <typename T>
  void AddValue(const T& value) {
    Add(&value, sizeof value);
  }
  Digest Value() const { return mValue; }

 private:
  void Fold(const Digest& part);
  Digest mValue;
};

}  // namespace sys::gfx
