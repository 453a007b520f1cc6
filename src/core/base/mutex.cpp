/*
 * Pairs a recursive lock with an atomic count of the levels held and the number of its last taker;
 * the scope classes go through the same Lock and Unlock, which keeps the count in step.
 */
#include "core/base/mutex.h"

#include "core/base/threadnumber.h"

bool TMutex::Lock(uint32_t milliseconds) {
  if (!mLock.Lock(milliseconds)) return false;
  mOwner.store(GetThreadNumber());
  mCount.fetch_add(1);
  return true;
}

bool TMutex::Unlock() {
  if (mLock.HeldDepth() == 0) return false;
  // Counted down while the lock is still held, before another thread can take it and count up.
  mCount.fetch_sub(1);
  return mLock.Unlock();
}

TMutexLock::TMutexLock(TMutex* mutex, uint32_t milliseconds) : mMutex(mutex) {
  mLocked = mMutex && mMutex->Lock(milliseconds);
}

bool TMutexLock::Unlock() {
  if (!mLocked) return false;
  mLocked = false;
  mMutex->Unlock();
  return true;
}

TMutexReleaser::TMutexReleaser(TMutex& mutex) : mMutex(mutex) {
  while (mMutex.HeldByCaller() > 0 && mMutex.Unlock()) ++mLevels;
}

// Takes back exactly the levels dropped, waiting without a time limit.
TMutexReleaser::~TMutexReleaser() {
  for (int i = 0; i < mLevels; ++i) mMutex.Lock();
}
