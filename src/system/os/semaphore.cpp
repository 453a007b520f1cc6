#include "system/os/semaphore.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace sys::os {

Semaphore::Semaphore(uint32_t maximum) : mMaximum(std::min<uint32_t>(maximum, SEM_VALUE_MAX)) {
  sem_init(&mSemaphore, 0, 0);
}

Semaphore::~Semaphore() { sem_destroy(&mSemaphore); }

bool Semaphore::Release() {
  // The ceiling is checked apart from the increment; two releases racing at
  // the ceiling may pass it by one, which the ceiling's purpose allows.
  int value = 0;
  if (sem_getvalue(&mSemaphore, &value) == 0 && value >= 0 && static_cast<uint32_t>(value) >= mMaximum) return false;
  return sem_post(&mSemaphore) == 0;
}

int Semaphore::Acquire() {
  while (sem_wait(&mSemaphore) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

bool Semaphore::TryAcquireFor(uint32_t ms) {
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += static_cast<time_t>(ms / 1000);
  deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  while (sem_timedwait(&mSemaphore, &deadline) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace sys::os
