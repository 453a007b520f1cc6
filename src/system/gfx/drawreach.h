#pragma once
// Where on its target a draw can change pixels: a rectangle that holds every
// pixel its primitives cover, found from its vertices as the device places
// them, inside its viewport (the whole target for pre-transformed vertices)
// and its scissor rectangle. It may be larger than what is drawn, never
// smaller: a frame drawn again only where its draws changed would otherwise
// keep an old colour where the reach fell short. Internal to the device.
#include <cstdint>

#include "system/gfx/gfxtypes.h"

namespace sys::gfx {

struct DrawState;

inline bool IsEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
// Both rectangles' common part; empty (all zero) when they do not meet.
Rect Intersection(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty one adds nothing.
Rect Union(const Rect& a, const Rect& b);
inline int64_t Area(const Rect& r) {
  return IsEmpty(r) ? 0 : int64_t(r.right - r.left) * int64_t(r.bottom - r.top);
}

// The pixels of a target of the given size that a draw with these states may
// reach: everything it is clipped to, without vertices to look at.
Rect DrawRegion(const DrawState& state, int targetWidth, int targetHeight);

// The reach of `count` vertices of the state's layout, `stride` bytes apart,
// drawn as any kind of primitive with these states. Vertices behind the eye,
// coordinates that are not finite and the toon program (which places the
// vertices by constants of its own) reach the whole region.
Rect ReachOfDraw(const DrawState& state, int targetWidth, int targetHeight, const uint8_t* vertices, int stride,
                 int count);

}  // namespace sys::gfx
