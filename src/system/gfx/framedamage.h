#pragma once
// Where two frames' pictures can differ, from what their calls were: each
// clear or draw of the back buffer written down as a mark (its digest and
// its reach), a frame as its marks in order. A pixel outside the reach of
// every call the frames do not share is given the same calls in the same
// order by both, so it has the same colour in both pictures; the rest, the
// damage, is where the calls that changed were and where they are now.
// Internal to the device.
#include <cstdint>
#include <vector>

#include "system/gfx/drawreach.h"
#include "system/gfx/framedigest.h"

namespace sys::gfx {

// One call: the digest of everything that decides its pixels (the call, its
// states, its vertices and indices) and the target pixels it may reach.
struct CallMark {
  Digest digest;
  Rect reach;
  bool operator==(const CallMark& other) const {
    return digest == other.digest && reach.left == other.reach.left && reach.top == other.reach.top &&
           reach.right == other.reach.right && reach.bottom == other.reach.bottom;
  }
};

// A few rectangles that hold every damaged pixel. Rectangles that meet, or
// lie so close that one around both costs little more, become one; beyond
// kMostRects the two whose union grows least become one.
class Damage {
 public:
  static constexpr size_t kMostRects = 8;

  void Add(const Rect& rect);
  void Clear() { mRects.clear(); }
  bool Empty() const { return mRects.empty(); }
  const std::vector<Rect>& Rects() const { return mRects; }
  // Pixels covered; where rectangles overlap, once for each.
  int64_t Pixels() const;

 private:
  void MergeFrom(size_t index);
  std::vector<Rect> mRects;
};

// The damage between the picture `was` drew and the one `now` draws, both
// on the same target from its first call: the reach of every call of either
// that is not paired with an equal call of the other, pairs taken in both
// frames' order.
void FindDamage(const std::vector<CallMark>& was, const std::vector<CallMark>& now, Damage& damage);

}  // namespace sys::gfx
