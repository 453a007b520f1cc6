#include "system/os/fiber.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <boost/context/detail/fcontext.hpp>
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_FIBER_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define QZ_FIBER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(QZ_FIBER_ASAN)
#define QZ_FIBER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(QZ_FIBER_TSAN)
#define QZ_FIBER_TSAN 1
#endif

#ifdef QZ_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef QZ_FIBER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace sys::os {

namespace ctx = boost::context::detail;

namespace {

thread_local Fiber* tCurrent = nullptr;

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

struct FiberAccess {
  // The first code on a new fiber's stack.
  static void Enter(ctx::transfer_t transfer) {
    Fiber* fiber = static_cast<Fiber*>(transfer.data);
    fiber->mReturnContext = transfer.fctx;
#ifdef QZ_FIBER_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &fiber->mResumerStackBottom, &fiber->mResumerStackSize);
#endif
    fiber->Run();
  }
};

// As much as a thread's own stack: code on a fiber must not run out sooner
// than the same code on the main thread.
#if defined(QZ_FIBER_ASAN) || defined(QZ_FIBER_TSAN)
const size_t Fiber::kMinimumStack = 16u << 20;
#else
const size_t Fiber::kMinimumStack = 8u << 20;
#endif

Fiber::Fiber(std::function<void()> entry, size_t stackSize) : mEntry(std::move(entry)) {
  const size_t page = PageSize();
  size_t size = stackSize < kMinimumStack ? kMinimumStack : stackSize;
  size = (size + page - 1) / page * page;
  // Pages are only backed once touched, so a generous size costs address
  // space, not memory.
  void* mapped = mmap(nullptr, size + page, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return;
  if (mprotect(mapped, page, PROT_NONE) != 0) {
    munmap(mapped, size + page);
    return;
  }
  mStack = mapped;
  mMappedSize = size + page;
  mContext = ctx::make_fcontext(static_cast<char*>(mapped) + mMappedSize, size, &FiberAccess::Enter);
#ifdef QZ_FIBER_TSAN
  mTsanFiber = __tsan_create_fiber(0);
#endif
}

Fiber::~Fiber() {
  // A running fiber's stack is still in use by the code that resumed it.
  if (!mStack || mState == State::kRunning) return;
#ifdef QZ_FIBER_TSAN
  if (mTsanFiber) __tsan_destroy_fiber(mTsanFiber);
#endif
#ifdef QZ_FIBER_ASAN
  // Frames left on a suspended stack keep their poison, and the pages may be
  // mapped again for anything.
  __asan_unpoison_memory_region(mStack, mMappedSize);
#endif
  munmap(mStack, mMappedSize);
}

void Fiber::Run() {
  try {
    mEntry();
  } catch (...) {
    // Nothing may unwind past the bottom of this stack.
  }
  mState = State::kFinished;
  SwitchOut(true);
}

bool Fiber::Resume() {
  if (!mStack || (mState != State::kNew && mState != State::kSuspended)) return false;
  mResumerFiber = tCurrent;
  tCurrent = this;
  mState = State::kRunning;
  SwitchIn();
  tCurrent = mResumerFiber;
  mResumerFiber = nullptr;
  return true;
}

void Fiber::Suspend() {
  if (tCurrent != this || mState != State::kRunning) return;
  mState = State::kSuspended;
  SwitchOut(false);
}

void Fiber::SwitchIn() {
#ifdef QZ_FIBER_ASAN
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(&fakeStack, static_cast<char*>(mStack) + PageSize(), mMappedSize - PageSize());
#endif
#ifdef QZ_FIBER_TSAN
  mTsanResumer = __tsan_get_current_fiber();
  __tsan_switch_to_fiber(mTsanFiber, 0);
#endif
  ctx::transfer_t back = ctx::jump_fcontext(mContext, this);
  mContext = back.fctx;
#ifdef QZ_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
}

void Fiber::SwitchOut(bool finishing) {
#ifdef QZ_FIBER_ASAN
  // A finishing fiber hands over no fake stack: the sanitizer frees it.
  void* fakeStack = nullptr;
  __sanitizer_start_switch_fiber(finishing ? nullptr : &fakeStack, mResumerStackBottom, mResumerStackSize);
#endif
#ifdef QZ_FIBER_TSAN
  __tsan_switch_to_fiber(mTsanResumer, 0);
#endif
  (void)finishing;
  ctx::transfer_t back = ctx::jump_fcontext(mReturnContext, nullptr);
  // Resumed again, perhaps by another caller.
  mReturnContext = back.fctx;
#ifdef QZ_FIBER_ASAN
  __sanitizer_finish_switch_fiber(fakeStack, &mResumerStackBottom, &mResumerStackSize);
#endif
}

Fiber* Fiber::Current() { return tCurrent; }

size_t RemainingStack() {
  const char* frame = static_cast<const char*>(__builtin_frame_address(0));
  const char* low = nullptr;
  if (Fiber* fiber = tCurrent) {
    low = static_cast<const char*>(fiber->mStack) + PageSize();
  } else {
    thread_local const char* threadLow = nullptr;
    if (!threadLow) {
      pthread_attr_t attributes;
      void* address = nullptr;
      size_t size = 0;
      if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstack(&attributes, &address, &size);
        pthread_attr_destroy(&attributes);
      }
      // The guard area lies inside the reported range on some systems.
      threadLow = static_cast<const char*>(address) + PageSize();
    }
    low = threadLow;
  }
  return frame > low ? static_cast<size_t>(frame - low) : 0;
}

}  // namespace sys::os
