/*
 * Checks the threading primitives with real threads: the recursive mutex and its scoped helpers,
 * the thread class, thread numbers, semaphores, thread-local slots and GUID creation. State is
 * mostly observed from a second thread, because a recursive mutex or a thread-local slot looks
 * different to its owner. Flags shared with a running thread are atomic, while plain locals are
 * read only after a join. The short sleeps and timeouts give another thread time to reach a wait
 * or bound how long it may take.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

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
#include "support/logcapture.h"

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
  // The attempt has to come from another thread, since the owner of a recursive mutex would get in
  // even with a level left over.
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
    // Taken while the first lock object still exists. At the end of the scope both are destroyed,
    // and the count must end at 0 although the first was already unlocked.
    TMutexLock again(mutex);
  }
  EXPECT_EQ(mutex.GetLockCount(), 0);
  mutex.Lock();
  bool timedOut = true;
  // The main thread holds the mutex and waits in join(), so the attempt can only end by its 20 ms
  // timeout.
  std::thread([&] { timedOut = !TMutexLock(mutex, 20).IsLocked(); }).join();
  EXPECT_TRUE(timedOut);
  mutex.Unlock();
}

TEST(TMutexReleaser, DropsEveryLevelWhileWaiting) {
  TMutex mutex;
  mutex.Lock();
  mutex.Lock();
  {
    // Gives up both levels at once, and the end of the scope takes both back. Releasing just one
    // would leave the mutex held and the other thread locked out.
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
  // The stop belongs in this destructor, because Run() uses the members below and they are gone by
  // the time the base class destructor runs.
  ~Worker() override { Stop(); }
  void Run(std::atomic<bool>& stop) override {
    // The number is stored before started is set, so a test that has seen started can read a valid
    // number.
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
  // Set before the start, so the body leaves its loop at the first check without a stop request.
  worker.finishEarly = true;
  worker.Start();
  while (worker.IsRunning()) std::this_thread::yield();
  auto before = std::chrono::steady_clock::now();
  worker.Stop();
  // Stopping a thread whose body has already returned must not sit out a long wait.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
}

TEST(TThread, StartWhileRunningIsRefusedAndSaysSo) {
  LogCapture log;
  Worker worker;
  worker.Start();
  while (!worker.started) std::this_thread::yield();
  const int first = worker.number;
  worker.Start();  // once detached the running body, which then used freed state
  EXPECT_NE(log.Text().find("ERROR: TThread::Start: the thread ["), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("still runs; not started again"), std::string::npos);
  worker.Stop();
  EXPECT_EQ(worker.loops, 1) << "one body ran";
  EXPECT_EQ(worker.number, first);
  // Once the body has returned, the thread starts again.
  worker.started = false;
  worker.Start();
  while (!worker.started) std::this_thread::yield();
  worker.Stop();
  // The counter belongs to the object and adds up over both starts, one loop for each finished
  // body.
  EXPECT_EQ(worker.loops, 2);
  EXPECT_NE(worker.number, first);
}

TEST(ThreadNumbers, EachThreadGetsItsOwn) {
  std::set<int> numbers;
  std::array<Worker, 3> workers;
  for (Worker& w : workers) {
    w.finishEarly = true;
    w.Start(kThreadPriorityLowest);
  }
  for (Worker& w : workers) {
    // Stop() waits for the body to end, so the number read next is the final one even if the
    // thread was slow to start.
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
  // The single count from Release() was used up by the waiter, so nothing is left to take.
  EXPECT_FALSE(semaphore.TryAcquire(1));
}

// Does nothing, but it has to be installed: the default action of SIGUSR1 would end the process,
// and an ignored signal would not interrupt the wait.
void OnTestSignal(int) {}

TEST(TQzSemaphore, ASignalDuringTheWaitIsNoFailure) {
  // A handler installed without SA_RESTART interrupts the wait; only a real
  // failure may end it without a count, with its log line.
  LogCapture log;
  struct sigaction action {};
  struct sigaction old {};
  // The flags stay zero from the initialisation above, so SA_RESTART is not set and the system
  // does not resume the call by itself.
  action.sa_handler = OnTestSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
  TQzSemaphore semaphore;
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    semaphore.Acquire();
    woke = true;
  });
  // Several signals in a row show that the wait is taken up again each time and not just after the
  // first interruption.
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    pthread_kill(waiter.native_handle(), SIGUSR1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(woke) << "the wait ended without a count";
  semaphore.Release();
  waiter.join();
  EXPECT_TRUE(woke);
  // The handler is process-wide, so the earlier one is put back for the tests that follow.
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_EQ(log.Text().find("Acquire error"), std::string::npos) << log.Text();
}

TEST(TQzSemaphore, TheCountStopsAtItsCeiling) {
  // Starts with no counts and holds at most two, so the third release is refused. One blocking and
  // one immediate acquire then empty it, and the last attempt times out.
  sys::os::Semaphore semaphore(2);
  EXPECT_TRUE(semaphore.Release());
  EXPECT_TRUE(semaphore.Release());
  EXPECT_FALSE(semaphore.Release());
  EXPECT_EQ(semaphore.Acquire(), 0);
  EXPECT_TRUE(semaphore.TryAcquireFor(0));
  EXPECT_FALSE(semaphore.TryAcquireFor(5));
}

TEST(TQzTLS, SlotPerThread) {
  TQzTLS slot;
  int value = 3;
  slot.Set(&value);
  // Starts as a non-null pointer, so the null seen afterwards must have come from the other
  // thread's own slot.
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
