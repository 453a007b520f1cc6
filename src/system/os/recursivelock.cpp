/*
 * Builds a recursive lock from a mutex, a condition variable and an owner with a depth. The mutex
 * guards only those two fields and is not held while the caller owns the lock.
 */
#include "system/os/recursivelock.h"

#include <chrono>

namespace sys::os {

bool RecursiveLock::Lock(uint32_t timeoutMs) {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(mGuard);
  if (mDepth > 0 && mOwner == self) {
    ++mDepth;
    return true;
  }
  auto isFree = [this] { return mDepth == 0; };
  if (timeoutMs == kWaitForever) {
    mFree.wait(guard, isFree);
  } else if (!mFree.wait_for(guard, std::chrono::milliseconds(timeoutMs), isFree)) {
    return false;
  }
  mOwner = self;
  mDepth = 1;
  return true;
}

bool RecursiveLock::Unlock() {
  std::unique_lock guard(mGuard);
  if (mDepth == 0 || mOwner != std::this_thread::get_id()) return false;
  if (--mDepth == 0) {
    mOwner = {};
    // Released before the notify so that the woken waiter does not block at once on the guard.
    guard.unlock();
    mFree.notify_one();
  }
  return true;
}

int RecursiveLock::HeldDepth() const {
  std::lock_guard guard(mGuard);
  return mOwner == std::this_thread::get_id() ? mDepth : 0;
}

}  // namespace sys::os
