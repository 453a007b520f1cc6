#pragma once
// A 128-bit digest of what a frame gives the back buffer, in order: two
// frames with the same digest gave it the same bytes. It reads each byte
// once, several lanes at a time, and a run costs little beyond its bytes, so
// a frame's draws cost a fraction of a copy of their vertices. Not a cipher:
// chance collisions are out of reach, crafted ones are not (a crafted frame
// could at worst leave the shown picture on screen). Internal to the device.
#include <cstddef>
#include <cstdint>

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
  void Take(const uint8_t* bytes, size_t size);
  void Stripe(const uint8_t* stripe);

  static constexpr size_t kStripe = 64;
  alignas(16) uint64_t mLanes[8];
  uint8_t mBuffer[kStripe];
  size_t mBuffered = 0;
  uint64_t mStripes = 0;  // stripes taken in so far
  uint64_t mLength = 0;   // bytes taken in, run lengths included
};

// The digest of one run of bytes.
Digest DigestOf(const void* data, size_t size);

}  // namespace sys::gfx
