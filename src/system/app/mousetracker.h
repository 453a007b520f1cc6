#pragma once
// Hover and leave tracking as the program asks for it: a hover fires once the
// pointer has rested for 400 ms within a 4 x 4 pixel square (the system
// defaults), then stops until it is asked for again; a leave fires once when
// the pointer leaves the window and ends both requests.
#include <cstdint>

namespace sys::app {

class MouseTracker {
 public:
  static constexpr uint32_t kHoverMs = 400;
  static constexpr int kHoverSize = 4;

  // Adds to what is tracked. A hover request starts the rest timer at the
  // pointer's position.
  void Request(bool hover, bool leave, int x, int y, uint32_t now);
  // Movement out of the square restarts the rest timer there.
  void OnMove(int x, int y, uint32_t now);
  // True once the pointer has rested long enough; the hover request ends.
  bool TakeHover(uint32_t now);
  // The pointer left the window: true when leave was tracked; both requests end.
  bool TakeLeave();

  bool HoverRequested() const { return mHover; }
  bool LeaveRequested() const { return mLeave; }

 private:
  bool mHover = false;
  bool mLeave = false;
  int mAnchorX = 0;
  int mAnchorY = 0;
  uint32_t mAnchorTime = 0;
};

}  // namespace sys::app
