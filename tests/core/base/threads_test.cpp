#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <chrono>
#include <set>
#include <thread>

#include "core/base/guid.h"
#include "core/base/mutex.h"
#include "core/base/semaphore.h"
#include "core/base/thread.h"
#include "core/base/threadnumber.h"
#include "core/base/tls.h"

namespace {

TEST(TMutex, RecursiveCountAndOwner) {
  TMutex mutex;
  ASSERT_TRUE(mutex.Lock());
  EXPECT_EQ(mutex.GetLockCount(), 1);
  ASSERT_TRUE(mutex.Lock());
  EXPECT_EQ(mutex.GetLockCount(), 2);
  EXPECT_EQ(mutex.GetOwner(), GetThreadNumber());
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_EQ(mutex.GetLockCount(), 1);
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_EQ(mutex.GetLockCount(), 0);
  EXPECT_FALSE(mutex.Unlock()) << "unlocking a free mutex is refused";
  bool otherGot = false;
  std::thread([&] {
    TMutexLock lock(mutex, 50);
    otherGot = lock.IsLocked();
  }).join();
  EXPECT_TRUE(otherGot) << "both levels were released";
}

TEST(TMutexLock, ScopedAndEarlyUnlock) {
  TMutex mutex;
  {
    TMutexLock lock(mutex);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(mutex.GetLockCount(), 1);
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.Unlock());
    EXPECT_EQ(mutex.GetLockCount(), 0);
    TMutexLock again(mutex);
  }
  EXPECT_EQ(mutex.GetLockCount(), 0);
  mutex.Lock();
  bool timedOut = true;
  std::thread([&] { timedOut = !TMutexLock(mutex, 20).IsLocked(); }).join();
  EXPECT_TRUE(timedOut);
  mutex.Unlock();
}

TEST(TMutexReleaser, DropsEveryLevelWhileWaiting) {
  TMutex mutex;
  mutex.Lock();
  mutex.Lock();
  {
    TMutexReleaser released(mutex);
    EXPECT_EQ(released.GetReleasedLevels(), 2);
    bool otherGot = false;
    std::thread([&] {
      TMutexLock lock(mutex, 100);
      otherGot = lock.IsLocked();
    }).join();
    EXPECT_TRUE(otherGot);
  }
  EXPECT_EQ(mutex.HeldByCaller(), 2);
  mutex.Unlock();
  mutex.Unlock();
}

class Worker : public TThread {
 public:
  ~Worker() override { Stop(); }
  void Run(std::atomic<bool>& stop) override {
    number = GetThreadNumber();
    started = true;
    while (!stop && !finishEarly) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++loops;
  }
  std::atomic<int> number{-1};
  std::atomic<bool> started{false};
  std::atomic<bool> finishEarly{false};
  std::atomic<int> loops{0};
};

TEST(TThread, StopRequestsAndWaits) {
  Worker worker;
  EXPECT_FALSE(worker.IsStopRequested());
  worker.Start(kThreadPriorityBelowNormal);
  while (!worker.started) std::this_thread::yield();
  EXPECT_TRUE(worker.IsRunning());
  worker.Stop();
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.loops, 1);
  EXPECT_FALSE(worker.IsStopRequested()) << "the flag is cleared after the stop";
  EXPECT_NE(worker.number, GetThreadNumber());
}

TEST(TThread, StopAfterTheBodyReturned) {
  Worker worker;
  worker.finishEarly = true;
  worker.Start();
  while (worker.IsRunning()) std::this_thread::yield();
  auto before = std::chrono::steady_clock::now();
  worker.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
}

TEST(ThreadNumbers, EachThreadGetsItsOwn) {
  std::set<int> numbers;
  std::array<Worker, 3> workers;
  for (Worker& w : workers) {
    w.finishEarly = true;
    w.Start(kThreadPriorityLowest);
  }
  for (Worker& w : workers) {
    w.Stop();
    numbers.insert(w.number);
  }
  EXPECT_EQ(numbers.size(), 3u);
  EXPECT_EQ(numbers.count(0), 0u) << "0 is the main thread's";
  EXPECT_EQ(GetThreadNumber(), 0);
}

TEST(TQzSemaphore, WakesAWaiter) {
  TQzSemaphore semaphore;
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    semaphore.Acquire();
    woke = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(woke);
  semaphore.Release();
  waiter.join();
  EXPECT_TRUE(woke);
  EXPECT_FALSE(semaphore.TryAcquire(1));
}

TEST(TQzTLS, SlotPerThread) {
  TQzTLS slot;
  int value = 3;
  slot.Set(&value);
  void* there = &value;
  std::thread([&] { there = slot.Get(); }).join();
  EXPECT_EQ(there, nullptr);
  EXPECT_EQ(slot.Get(), &value);
}

TEST(Guid, DistinctEachTime) {
  TGuid a, b;
  ASSERT_TRUE(CreateGuid(a));
  ASSERT_TRUE(CreateGuid(b));
  EXPECT_NE(std::memcmp(a.bytes, b.bytes, 16), 0);
}

}  // namespace
