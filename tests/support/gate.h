#pragma once
// A gate another thread waits at until the test opens it; the test can wait
// until that thread has reached it. Holds a job in the middle of its work.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class Gate {
 public:
  // On the waiting thread.
  void Pass() {
    std::unique_lock guard(mLock);
    mReached = true;
    mChanged.notify_all();
    mChanged.wait(guard, [this] { return mOpen; });
  }
  // false when nobody came within five seconds.
  bool WaitUntilReached() {
    std::unique_lock guard(mLock);
    return mChanged.wait_for(guard, std::chrono::seconds(5), [this] { return mReached; });
  }
  void Open() {
    {
      std::lock_guard guard(mLock);
      mOpen = true;
    }
    mChanged.notify_all();
  }

 private:
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mReached = false, mOpen = false;
};

// Waits until another thread has brought the condition about, looking again
// and again; false when it has not within five seconds.
template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}
