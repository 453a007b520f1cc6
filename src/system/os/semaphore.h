#pragma once
// Counting semaphore, initial count 0, with a ceiling on the count.
#include <semaphore.h>

#include <cstdint>

namespace sys::os {

class Semaphore {
 public:
  explicit Semaphore(uint32_t maximum);
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  // false when the count is already at its ceiling.
  bool Release();
  // Waits for one count: 0, or the errno value of a wait that failed (a wait
  // interrupted by a signal handler is resumed, not failed).
  int Acquire();
  // false when no count arrived within the time.
  bool TryAcquireFor(uint32_t ms);

 private:
  sem_t mSemaphore;
  uint32_t mMaximum;
};

}  // namespace sys::os
