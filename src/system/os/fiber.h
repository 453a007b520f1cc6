#pragma once
// Fiber: a function running on a C stack of its own, switched to and from by
// hand on one thread. Script threads run on fibers so that a script can wait
// from any depth of C and C++ calls: the wait switches back to whoever resumed
// the fiber, and the next Resume continues where the wait left off.
//
// A switch saves and restores a few registers (Boost.Context's fcontext), no
// system call. The stack is mapped with an inaccessible guard page below it,
// so an overflow faults instead of writing over other memory. Sanitizer
// builds are told of every switch.
//
// Rules: fibers belong to the thread that made them; the entry function must
// not let an exception or a longjmp leave it (an exception is caught and ends
// the fiber); a fiber is destroyed only while it is not running. Destroying a
// suspended fiber frees its stack without unwinding it, so whoever suspends a
// fiber with objects alive on its stack should finish it first.
#include <cstddef>
#include <functional>

namespace sys::os {

class Fiber {
 public:
  enum class State { kNew, kRunning, kSuspended, kFinished };

  // The smallest stack a fiber gets, whatever it asks for: script threads run
  // the Lua interpreter and engine code, which need as much as a thread's own
  // stack (and more under the sanitizers). Only the pages touched use memory.
  static const size_t kMinimumStack;

  // Maps the stack (at least kMinimumStack bytes); the entry runs at the
  // first Resume. IsValid is false when the stack could not be mapped.
  Fiber(std::function<void()> entry, size_t stackSize);
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  bool IsValid() const { return mStack != nullptr; }
  State GetState() const { return mState; }
  bool IsSuspended() const { return mState == State::kSuspended; }
  bool IsFinished() const { return mState == State::kFinished; }

  // Runs the fiber from where it stopped until it suspends or finishes.
  // False (nothing run) when the fiber is running (it or a fiber it resumed
  // is the caller), finished, or invalid.
  bool Resume();
  // Called on this fiber: switches back to the caller of Resume.
  void Suspend();

  // The fiber whose stack the calling code runs on; null on a thread's own stack.
  static Fiber* Current();

 private:
  friend struct FiberAccess;
  friend size_t RemainingStack();

  void Run();
  void SwitchIn();
  void SwitchOut(bool finishing);

  std::function<void()> mEntry;
  State mState = State::kNew;
  void* mStack = nullptr;       // the mapping, guard page first
  size_t mMappedSize = 0;
  void* mContext = nullptr;     // where the fiber continues
  void* mReturnContext = nullptr;  // where the resumer continues
  Fiber* mResumerFiber = nullptr;
  // The resumer's stack, for the address sanitizer.
  const void* mResumerStackBottom = nullptr;
  size_t mResumerStackSize = 0;
  void* mResumerFakeStack = nullptr;
  void* mFakeStack = nullptr;
  // The thread sanitizer's handles of this fiber and of its resumer.
  void* mTsanFiber = nullptr;
  void* mTsanResumer = nullptr;
};

// Bytes left on the current C stack (a fiber's or the thread's) below the
// caller's frame. Code that calls back into scripts checks it, so that a
// script recursing through C calls gets an error instead of a stack overflow.
size_t RemainingStack();

}  // namespace sys::os
