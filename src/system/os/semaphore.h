#pragma once
// Counting semaphore, initial count 0, with a ceiling on the count.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace sys::os {

class Semaphore {
 public:
  explicit Semaphore(uint32_t maximum) : mMaximum(maximum) {}
  // false when the count is already at its ceiling.
  bool Release();
  void Acquire();
  // false when no count arrived within the time.
  bool TryAcquireFor(uint32_t ms);

 private:
  std::mutex mLock;
  std::condition_variable mWake;
  uint32_t mCount = 0;
  uint32_t mMaximum;
};

}  // namespace sys::os
