#pragma once
// C_BezierPath: moves a point from a start to an end along a cubic Bezier
// curve in fixed steps: at most one step of the speed per call and per 20 ms
// (time beyond 20 ms is not made up). A plain value embedded in whatever
// flies: inventory items, path-animated entities, mini-game pieces.
#include <cstdint>

#include "core/base/mathtypes.h"

class C_BezierPath {
 public:
  C_BezierPath() { Set(0, 0, 0, 0, 0, 0, 0, 0, 0); }

  // Note the order: the end point comes before the control points. Starts the
  // path over (progress 0, not stepped yet).
  void Set(int32_t startX, int32_t startY, int32_t endX, int32_t endY, int32_t firstX, int32_t firstY,
           int32_t secondX, int32_t secondY, float speed);
  // Advances (when 20 ms have passed since the last step) and writes the
  // point, truncated toward zero; true once the end is reached. A null out
  // answers true and changes nothing.
  bool Step(TPoint* out, uint32_t time);
  bool IsDone() const { return mProgress >= 1.0f; }
  float GetProgress() const { return mProgress; }

 private:
  TPoint mStart;
  TPoint mEnd;
  TPoint mFirst;
  TPoint mSecond;
  float mReserved = 0;
  float mProgress = 0;
  float mSpeed = 0;
  uint32_t mLastStepTime = 0;  // 0: not stepped yet
};
