#pragma once
// TQzSemaphore: a counting semaphore, initial count 0, ceiling 10,000,000.
#include "system/os/semaphore.h"

class TQzSemaphore {
 public:
  TQzSemaphore() : mSemaphore(10000000) {}
  virtual ~TQzSemaphore() = default;
  void Release() { mSemaphore.Release(); }
  // Waits for one count; a wait that fails returns at once, with the log line
  // "Acquire error # <errno>: <its text>".
  void Acquire();
  // false when no count arrived within the time.
  bool TryAcquire(uint32_t milliseconds) { return mSemaphore.TryAcquireFor(milliseconds); }

 private:
  sys::os::Semaphore mSemaphore;
};
