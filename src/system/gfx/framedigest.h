#pragma once
// A 128-bit digest of what a frame gives the back buffer, in order: two
// frames with the same digest gave it the same bytes. It is xxHash's XXH3,
// which reads each byte once and costs a run little beyond its bytes, so a
// frame's draws cost a fraction of a copy of their vertices. Not a cipher:
// chance collisions are out of reach, crafted ones are not (a crafted frame
// could at worst leave the shown picture on screen). Internal to the device.
#include <cstddef>
#include <cstdint>

#define XXH_STATIC_LINKING_ONLY  // the state's layout, so that it lives in place
#include <xxhash.h>

namespace sys::gfx {

struct Digest {
  uint64_t low = 0, high = 0;
  bool operator==(const Digest& other) const { return low == other.low && high == other.high; }
  bool operator!=(const Digest& other) const { return !(*this == other); }
};

// Runs of bytes taken in one after another; the order counts, and so do the
// lengths of the runs.
class FrameDigest {
 public:
  FrameDigest() { Reset(); }
  void Reset();
  void Add(const void* data, size_t size);
  template <typename T>
  void AddValue(const T& value) {
    Add(&value, sizeof value);
  }
  Digest Value() const;

 private:
  XXH3_state_t mState;
};

// The digest of one run of bytes.
Digest DigestOf(const void* data, size_t size);

}  // namespace sys::gfx
