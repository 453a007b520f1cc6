#pragma once
// A recursive lock that knows how many levels the calling thread holds, so a
// waiter can drop every level and take the same number back later.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace sys::os {

constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

class RecursiveLock {
 public:
  // false when the time ran out.
  bool Lock(uint32_t timeoutMs = kWaitForever);
  // false when the calling thread does not hold the lock.
  bool Unlock();
  // Levels held by the calling thread (0 when another thread or none holds it).
  int HeldDepth() const;

 private:
  mutable std::mutex mGuard;
  std::condition_variable mFree;
  std::thread::id mOwner;
  int mDepth = 0;
};

}  // namespace sys::os
