#pragma once
// TLuaThread: a TScript over a new thread of an existing state: the coroutine
// a script runs. It is anchored in the parent state's registry while it lives.
//
// A thread made with a stack size (>= 0) runs on a fiber of its own with at
// least that many bytes of C stack: a wait (TLuaThread::Wait) from any depth
// of C and Lua calls switches back to whoever resumed it. With a negative
// size it is a plain Lua coroutine (lua_resume / lua_yield, JIT off), which
// can only wait from a C function called straight from Lua.
//
// Deleting a waiting thread first resumes it once with its wait raising the
// error "script thread stopped", so that the C++ frames on its stack unwind;
// a thread that catches that and waits again is dropped where it stands.
#include <memory>

#include "core/script/script.h"

namespace sys::os {
class Fiber;
}

class TLuaThread : public TScript {
 public:
  TLuaThread(lua_State* parent, int stackSize);
  ~TLuaThread() override;

  bool IsThread() const override { return true; }
  // Suspended in a wait (or yielded, for a plain coroutine).
  bool IsWaiting() const;
  // On the call chain now: resumed and not yet back.
  bool IsRunning() const;
  bool IsFinished() const;
  bool HasOwnStack() const { return mFiber != nullptr; }

  // For C functions that wait: `return TLuaThread::Wait(L, count);` with the
  // count values to hand to the resumer on the top of L's stack. When L is
  // the state of the engine thread running on this C stack, switches back to
  // its resumer; the values the next Resume passes become the function's
  // results. Otherwise it is lua_yield: a coroutine of the script's own
  // yields to its resumer, and outside any coroutine it is an error.
  static int Wait(lua_State* L, int count);
  // The engine thread whose code runs now (innermost); null when none.
  static TLuaThread* Running();

 protected:
  int ResumeOwnState(int argumentCount) override;

 private:
  void RunOnFiber();

  TLuaObjectWrapper* mAnchor = nullptr;
  std::unique_ptr<sys::os::Fiber> mFiber;
  int mArguments = 0;       // values passed by the last resume
  int mStatus = 0;          // how the thread's function ended
  bool mInResume = false;   // a plain coroutine inside lua_resume
  bool mStopping = false;
  bool mStopRaised = false;
};
