#include "core/base/task.h"

#include "core/base/clock.h"
#include "core/base/platformtimer.h"

namespace {
inline int32_t Since(uint32_t now, uint32_t then) { return static_cast<int32_t>(now - then); }
}  // namespace

TAnimTask::TAnimTask(std::shared_ptr<TClock> clock) : mClock(std::move(clock)) { mDueTime = GetTime(); }

TAnimTask::~TAnimTask() = default;

uint32_t TAnimTask::GetTime() const { return mClock ? mClock->GetTime() : platformtimer::Now(); }

void TAnimTask::SetTiming(int32_t period, int mode) {
  mPeriod = mode == kEveryPass ? 0 : period;
  mFromNow = mode == kFromRun;
  mCatchUp = mode == kCatchUp;
  if (!mFromNow && IsScheduled())
    mDueTime += static_cast<uint32_t>(period);
  else
    mDueTime = GetTime() + static_cast<uint32_t>(period);
}

int32_t TAnimTask::GetTimeSinceDue() const { return IsScheduled() ? Since(GetTime(), mDueTime) : -1; }

void TAnimTask::Unschedule() {
  mDueTime = kNotScheduled;
}

void TAnimTask::SetClock(std::shared_ptr<TClock> clock) {
  if (!IsScheduled()) {
    mClock = std::move(clock);
    return;
  }
  int32_t since = GetTimeSinceDue();
  mClock = std::move(clock);
  mDueTime = GetTime() - static_cast<uint32_t>(since);
}

bool TAnimTask::IsReady(int pass) {
  // A timed task joins no other pass than the update's.
  if (pass != 0) return false;
  return IsScheduled() && Since(GetTime(), mDueTime) >= 0;
}

bool TAnimTask::Run() {
  uint32_t now = GetTime();
  // More than a second late: re-synchronise rather than run a burst.
  if (Since(now, mDueTime) > 1000) mDueTime = GetTime();
  bool result;
  do {
    mDueTime = mFromNow ? now + static_cast<uint32_t>(mPeriod) : mDueTime + static_cast<uint32_t>(mPeriod);
    result = Animate();
    // Compared by signed difference, so the loop ends across the 32-bit wrap;
    // a period of 0 would never catch up.
  } while (result && mCatchUp && mPeriod > 0 && IsScheduled() && Since(mDueTime, now) < 0);
  return result;
}
