#pragma once
// VertexLaps: the arithmetic of a vertex buffer the device fills lap after
// lap (the vertex ring and the vertex stream): where the next run of bytes
// goes, and when bytes written before may be written over.
//
// At each present the device waits until the frame kFramesInFlight presents
// back is drawn, so the driver may still read what the later presented frames
// and the one being made wrote, and nothing older: a run reuses bytes only
// once they lie before the oldest of those. Where it would write over any
// other, it asks for new storage instead (the driver keeps the old for as
// long as it draws from it), twice as large when the storage was fenced, so
// that kFramesInFlight frames come to fit. Without fences nothing is known to
// be done, and every lap starts on new storage of the same size.
//
// Positions count bytes from the start of the storage, laps included; a run
// never wraps round the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace sys::gfx {

template <int kFramesInFlight>
class VertexLaps {
 public:
  static constexpr size_t kFirstBytes = size_t(256) << 10;
  static constexpr size_t kMostBytes = size_t(64) << 20;
  static constexpr uint64_t kAlign = 64;

  struct Run {
    uint64_t start = 0;  // in the present storage, when newSize is 0
    size_t newSize = 0;  // else the size of the new storage the run needs; it starts there at 0
  };

  // Where a run of `need` bytes (at most kMostBytes) goes.
  Run Place(size_t need, bool fenced) const {
    if (mSize == 0 || need > mSize) return {0, NewSize(need, false)};
    uint64_t start = (mHead + kAlign - 1) & ~(kAlign - 1);
    if (start % mSize + need > mSize) start = (start / mSize + 1) * mSize;
    // The bytes it writes over were written one lap before.
    const uint64_t done = fenced ? mPresented[0] : 0;
    if (start + need > mSize && start + need - mSize > done) return {0, NewSize(need, fenced)};
    return {start, 0};
  }
  // New storage of `size` bytes: nothing in it is written, nothing presented.
  void Renew(size_t size) {
    mSize = size;
    mHead = 0;
    std::fill(std::begin(mPresented), std::end(mPresented), uint64_t(0));
  }
  // No storage.
  void Drop() { Renew(0); }
  // Draws took the bytes up to `end`.
  void Took(uint64_t end) { mHead = std::max(mHead, end); }
  // A frame was presented: what it and the ones before took is noted.
  void Presented() {
    std::copy(std::begin(mPresented) + 1, std::end(mPresented), std::begin(mPresented));
    mPresented[kFramesInFlight] = mHead;
  }

  size_t Size() const { return mSize; }
  uint64_t Head() const { return mHead; }
  // Where a position lies in the storage.
  size_t Offset(uint64_t position) const { return mSize ? size_t(position % mSize) : 0; }

 private:
  size_t NewSize(size_t need, bool grow) const {
    size_t size = std::max(mSize, kFirstBytes);
    if (grow) size = std::min(size * 2, kMostBytes);
    while (size < need) size *= 2;
    return size;
  }

  size_t mSize = 0;
  uint64_t mHead = 0;
  // The head at the last presents, oldest first: the driver is done with
  // everything before the first.
  uint64_t mPresented[kFramesInFlight + 1] = {};
};

}  // namespace sys::gfx
