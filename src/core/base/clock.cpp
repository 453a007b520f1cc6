/*
 * Derives the time from the platform timer while running and answers a frozen value while paused.
 */
#include "core/base/clock.h"

#include "core/base/platformtimer.h"

std::shared_ptr<TClock> TClock::Create() { return std::shared_ptr<TClock>(new TClock()); }

const void* TClock::ClassId() { return reinterpret_cast<const void*>(&TClock::Create); }

uint32_t TClock::GetTime() const {
  if (mPaused) return mFrozenTime;
  // Unsigned arithmetic keeps this right when the timer wraps past zero.
  return platformtimer::Now() - mBaseTimer + mBaseTime - mPausedTotal;
}

void TClock::SetTime(uint32_t time) {
  mBaseTimer = platformtimer::Now();
  mBaseTime = time;
  mFrozenTime = time;
  mPausedTotal = 0;
}

void TClock::Start() {
  if (!mPaused) return;
  mPaused = false;
  if (!mStarted) {
    mStarted = true;
    // Paused at 500 and reading 800 now, the clock adds 300 and resumes at 500.
    SetTime(0);
  } else {
    // GetTime now reads as if never paused; the difference is the pause.
    mPausedTotal += GetTime() - mFrozenTime;
  }
}

bool TClock::Pause() {
  if (mPaused) return true;
  // Read before the flag is set, or GetTime would return the old frozen value.
  mFrozenTime = GetTime();
  mPaused = true;
  return false;
}

void TClock::Stop() {
  SetTime(0);
  mPaused = true;
}
