/*
 * Keeps one rest timer and two one-shot requests: movement out of the square shifts the timer's
 * anchor, and a successful take ends its request.
 */
#include "system/app/mousetracker.h"

namespace sys::app {

void MouseTracker::Request(bool hover, bool leave, int x, int y, uint32_t now) {
  if (hover) {
    mHover = true;
    mAnchorX = x;
    mAnchorY = y;
    mAnchorTime = now;
  }
  if (leave) mLeave = true;
}

void MouseTracker::OnMove(int x, int y, uint32_t now) {
  if (!mHover) return;
  // The square is centred on the anchor: [anchor - 2, anchor + 2).
  int dx = x - mAnchorX;
  int dy = y - mAnchorY;
  constexpr int half = kHoverSize / 2;
  if (dx < -half || dx >= half || dy < -half || dy >= half) {
    mAnchorX = x;
    mAnchorY = y;
    mAnchorTime = now;
  }
}

bool MouseTracker::TakeHover(uint32_t now) {
  if (!mHover) return false;
  // The signed difference survives wrap-around of the counter and a `now` older than the anchor:
  // 990 against 1000 gives -10, not a huge rest.
  if (static_cast<int32_t>(now - mAnchorTime) < static_cast<int32_t>(kHoverMs)) return false;
  mHover = false;
  return true;
}

bool MouseTracker::TakeLeave() {
  if (!mLeave) return false;
  mLeave = false;
  mHover = false;
  return true;
}

}  // namespace sys::app
