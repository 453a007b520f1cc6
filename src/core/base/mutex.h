#pragma once
// TMutex: a recursive lock that remembers which engine thread took it last.
// TMutexLock holds one for a scope; TMutexReleaser drops every level the
// calling thread holds (to wait for another thread) and takes them back.
#include <atomic>
#include <cstdint>

#include "system/os/recursivelock.h"

constexpr uint32_t kInfinite = sys::os::kWaitForever;

class TMutex {
 public:
  TMutex() = default;
  virtual ~TMutex() = default;
  TMutex(const TMutex&) = delete;
  TMutex& operator=(const TMutex&) = delete;

  // false when the wait timed out; the mutex is then not held.
  bool Lock(uint32_t milliseconds = kInfinite);
  // Refused (false) when the calling thread does not hold the mutex.
  bool Unlock();

  int32_t GetLockCount() const { return mCount.load(); }
  // Engine thread number of the thread that last obtained the lock.
  int32_t GetOwner() const { return mOwner.load(); }
  int HeldByCaller() const { return mLock.HeldDepth(); }

 private:
  sys::os::RecursiveLock mLock;
  std::atomic<int32_t> mCount{0};
  std::atomic<int32_t> mOwner{0};
};

class TMutexLock {
 public:
  explicit TMutexLock(TMutex* mutex, uint32_t milliseconds = kInfinite);
  explicit TMutexLock(TMutex& mutex, uint32_t milliseconds = kInfinite) : TMutexLock(&mutex, milliseconds) {}
  ~TMutexLock() { Unlock(); }
  TMutexLock(const TMutexLock&) = delete;
  TMutexLock& operator=(const TMutexLock&) = delete;

  bool IsLocked() const { return mLocked; }
  // true when a held lock was released.
  bool Unlock();

 private:
  TMutex* mMutex;
  bool mLocked = false;
};

class TMutexReleaser {
 public:
  explicit TMutexReleaser(TMutex& mutex);
  ~TMutexReleaser();
  TMutexReleaser(const TMutexReleaser&) = delete;
  TMutexReleaser& operator=(const TMutexReleaser&) = delete;
  int GetReleasedLevels() const { return mLevels; }

 private:
  TMutex& mMutex;
  int mLevels = 0;
};
