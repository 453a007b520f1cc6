/*
 * Checks the small building blocks over the operating system: memory reuse, the clock, locks,
 * semaphores, per-thread values, random bytes and the table of device errors. Each test makes its
 * own objects and shares none with the others. Where a rule concerns other threads, the test
 * starts one and joins it before reading what it saw.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/steppedtime.h"
#include "system/os/deviceerror.h"
#include "system/os/memorypolicy.h"
#include "system/os/random.h"
#include "system/os/recursivelock.h"
#include "system/os/semaphore.h"
#include "system/os/threadslot.h"
#include "system/os/timer.h"

using namespace sys::os;

// Under the policy a large block freed and asked for again comes back with
// its pages: touching it the second time costs no page faults (8 MiB is 2,048
// pages; without the policy each round maps them afresh).
TEST(MemoryPolicy, AFreedLargeBlockComesBackWithItsPages) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers bring their own allocator";
#endif
  ASSERT_TRUE(sys::os::KeepFreedMemoryForReuse());
  constexpr size_t kBytes = 8 << 20;
  auto touchAndFree = [] {
    // Writing through volatile keeps the compiler from dropping stores into a block that is freed
    // unread.
    auto* block = static_cast<volatile char*>(std::malloc(kBytes));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < kBytes; i += 4096) block[i] = 1;
    std::free(const_cast<char*>(block));
  };
  // The first round pays for mapping the pages; the second, measured round shows what reuse costs.
  touchAndFree();
  rusage before{}, after{};
  getrusage(RUSAGE_THREAD, &before);
  touchAndFree();
  getrusage(RUSAGE_THREAD, &after);
  EXPECT_LT(after.ru_minflt - before.ru_minflt, 200);
}

TEST(Timer, MonotonicAndReplaceable) {
  uint32_t a = Milliseconds();
  SleepMs(15);
  // The unsigned difference stays right when the counter wraps between the two readings.
  EXPECT_GE(static_cast<int32_t>(Milliseconds() - a), 10);
  {
    SteppedTime time(0xFFFFFFF0u);
    EXPECT_EQ(Milliseconds(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10.
    time.Advance(0x20);
    EXPECT_EQ(Milliseconds(), 0x10u);  // wraps
  }
  EXPECT_NE(Milliseconds(), 0x10u);
}

TEST(RecursiveLock, CountsLevelsPerThreadAndExcludesOthers) {
  RecursiveLock lock;
  ASSERT_TRUE(lock.Lock());
  ASSERT_TRUE(lock.Lock());
  EXPECT_EQ(lock.HeldDepth(), 2);
  // Both start as true, so the checks for false pass only if the thread stored its results.
  std::atomic<bool> otherGot{true};
  std::atomic<bool> otherUnlocked{true};
  std::thread([&] {
    otherUnlocked = lock.Unlock();   // not the holder
    otherGot = lock.Lock(30);        // times out while held
  }).join();
  EXPECT_FALSE(otherUnlocked);
  EXPECT_FALSE(otherGot);
  EXPECT_TRUE(lock.Unlock());
  EXPECT_TRUE(lock.Unlock());
  // Two locks are paid back by two unlocks; a third finds nothing held.
  EXPECT_FALSE(lock.Unlock());
  std::thread([&] {
    otherGot = lock.Lock(30);
    lock.Unlock();
  }).join();
  EXPECT_TRUE(otherGot);
}

TEST(Semaphore, CountsAndCeiling) {
  // The count starts at zero and 2 is the ceiling, so the first try times out and the third
  // release is refused.
  Semaphore semaphore(2);
  EXPECT_FALSE(semaphore.TryAcquireFor(5));
  EXPECT_TRUE(semaphore.Release());
  EXPECT_TRUE(semaphore.Release());
  EXPECT_FALSE(semaphore.Release());  // at the ceiling
  semaphore.Acquire();
  EXPECT_TRUE(semaphore.TryAcquireFor(5));
  EXPECT_FALSE(semaphore.TryAcquireFor(5));
  std::thread releaser([&] {
    SleepMs(10);
    semaphore.Release();
  });
  semaphore.Acquire();  // woken by the other thread
  releaser.join();
}

TEST(ThreadSlot, ValuePerThread) {
  ThreadSlot slot;
  int here = 1, there = 2;
  slot.Set(&here);
  // Starts non-null, so a null afterwards proves that the new thread read an empty slot.
  void* seenThere = &here;
  std::thread([&] {
    seenThere = slot.Get();
    slot.Set(&there);
  }).join();
  EXPECT_EQ(seenThere, nullptr);
  EXPECT_EQ(slot.Get(), &here);
}

TEST(RandomBytes, FillsDistinctBuffers) {
  uint8_t a[16] = {}, b[16] = {};
  ASSERT_TRUE(RandomBytes(a, sizeof a));
  ASSERT_TRUE(RandomBytes(b, sizeof b));
  // Two random 16-byte blocks agree by chance once in 2^128.
  EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
}

TEST(DeviceError, KnownCodesHaveNamesUnknownHaveNone) {
  ASSERT_NE(sys::FindDeviceError(sys::kGfxOutOfVideoMemory), nullptr);
  EXPECT_STREQ(sys::FindDeviceError(sys::kGfxOutOfVideoMemory)->name, "GFXERR_OUTOFVIDEOMEMORY");
  EXPECT_STREQ(sys::FindDeviceError(sys::kGfxGlErrorBase + 0x0502)->name, "GL_INVALID_OPERATION");
  EXPECT_EQ(sys::FindDeviceError(0x12345678), nullptr);
}
