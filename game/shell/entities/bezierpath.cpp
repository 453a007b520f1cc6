/*
 * Steps a point along a cubic curve: Set stores the four points and rewinds, and a due Step adds
 * the speed to the progress and evaluates the curve there.
 */
#include "game/shell/entities/bezierpath.h"

void C_BezierPath::Set(int32_t startX, int32_t startY, int32_t endX, int32_t endY, int32_t firstX, int32_t firstY,
                       int32_t secondX, int32_t secondY, float speed) {
  mStart = TPoint(startX, startY);
  mEnd = TPoint(endX, endY);
  mFirst = TPoint(firstX, firstY);
  mSecond = TPoint(secondX, secondY);
  mSpeed = speed;
  mReserved = 0;
  mProgress = 0;
  mLastStepTime = 0;
}

bool C_BezierPath::Step(TPoint* out, uint32_t time) {
  if (!out) return true;
  if (mLastStepTime == 0) mLastStepTime = time;
  if (time - mLastStepTime >= 20) {
    mLastStepTime = time;
    mProgress += mSpeed;
  }
  // The cap lands the last point exactly on the end: at t = 1 the first three weights are 0 and
  // the fourth is 1.
  if (mProgress > 1.0f) mProgress = 1.0f;
  const float t = mProgress, u = 1.0f - t;
  const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  out->x = static_cast<int32_t>(mStart.x * a + mFirst.x * b + mSecond.x * c + mEnd.x * d);
  out->y = static_cast<int32_t>(mStart.y * a + mFirst.y * b + mSecond.y * c + mEnd.y * d);
  return IsDone();
}
