#pragma once
// For cases whose point is a bound on work: the processor time of a thread,
// which does not grow with the machine's load, and a watchdog that ends the
// test program with a failure once the thread that made it has spent more
// than its limit, so a lost bound fails within seconds instead of running
// until the test's time limit. The limit is set far above the bound, so a
// slow or sanitized build never reaches it while the bound holds.
#include <pthread.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

inline std::chrono::nanoseconds CpuTimeOf(clockid_t clock) {
  timespec spent{};
  clock_gettime(clock, &spent);
  return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

// The processor time of the calling thread.
inline std::chrono::nanoseconds ThreadCpuTime() { return CpuTimeOf(CLOCK_THREAD_CPUTIME_ID); }

class CpuWatchdog {
 public:
  CpuWatchdog(std::chrono::milliseconds limit, std::string what) : mLimit(limit), mWhat(std::move(what)) {
    pthread_getcpuclockid(pthread_self(), &mClock);
    mStart = CpuTimeOf(mClock);
    mThread = std::thread([this] { Watch(); });
  }
  ~CpuWatchdog() {
    {
      std::lock_guard lock(mMutex);
      mStop = true;
    }
    mWake.notify_one();
    mThread.join();
  }
  CpuWatchdog(const CpuWatchdog&) = delete;
  CpuWatchdog& operator=(const CpuWatchdog&) = delete;

 private:
  void Watch() {
    std::unique_lock lock(mMutex);
    while (!mWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return mStop; })) {
      if (CpuTimeOf(mClock) - mStart <= mLimit) continue;
      std::fprintf(stderr, "Failure: %s spent more than %.1f s of processor time; its bound is lost.\n",
                   mWhat.c_str(), std::chrono::duration<double>(mLimit).count());
      std::fflush(stderr);
      std::_Exit(1);
    }
  }

  const std::chrono::milliseconds mLimit;
  const std::string mWhat;
  clockid_t mClock{};
  std::chrono::nanoseconds mStart{};
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mStop = false;
  std::thread mThread;
};
