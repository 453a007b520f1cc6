#include "system/os/semaphore.h"

#include <chrono>

namespace sys::os {

bool Semaphore::Release() {
  {
    std::lock_guard lock(mLock);
    if (mCount >= mMaximum) return false;
    ++mCount;
  }
  mWake.notify_one();
  return true;
}

void Semaphore::Acquire() {
  std::unique_lock lock(mLock);
  mWake.wait(lock, [this] { return mCount > 0; });
  --mCount;
}

bool Semaphore::TryAcquireFor(uint32_t ms) {
  std::unique_lock lock(mLock);
  if (!mWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mCount > 0; })) return false;
  --mCount;
  return true;
}

}  // namespace sys::os
