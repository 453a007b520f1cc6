#include "core/script/luathread.h"

#include "core/base/memorycharge.h"
#include "core/script/luaobjectwrapper.h"
#include "core/script/luastate.h"
#include "system/os/fiber.h"

namespace {

thread_local TLuaThread* tRunning = nullptr;

// Message handler of a thread's function: the error text with a traceback.
int TracebackHandler(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  luaL_traceback(L, L, message, 1);
  return 1;
}

// Marks the engine thread whose code runs, for the length of a resume.
class TRunningScope {
 public:
  explicit TRunningScope(TLuaThread* thread) : mPrevious(tRunning) { tRunning = thread; }
  ~TRunningScope() { tRunning = mPrevious; }

 private:
  TLuaThread* mPrevious;
};

}  // namespace

TLuaThread::TLuaThread(lua_State* parent, int stackSize)
    : TScript(lua_newthread(parent), ThreadTag{}) {
  // The new thread object lies on the parent's stack top until anchored.
  mAnchor = new TLuaObjectWrapper(parent);
  if (stackSize < 0)
    DisableJit(mState);
  else
    mFiber = std::make_unique<sys::os::Fiber>([this] { RunOnFiber(); }, static_cast<size_t>(stackSize));
}

TLuaThread::~TLuaThread() {
  FlushDeferredDeletes();
  if (mFiber && mFiber->IsSuspended()) {
    mStopping = true;
    TRunningScope running(this);
    TMemoryAccountScope account(TMemoryAccountScope::Current());
    // A script that catches the stop runs on: within a budget.
    TScriptRun run;
    mFiber->Resume();
  }
  mFiber.reset();
  delete mAnchor;
  mAnchor = nullptr;
  // The state is the parent's: the base destructor must not close it.
  mState = nullptr;
}

bool TLuaThread::IsWaiting() const {
  if (mFiber) return mFiber->IsSuspended();
  return mState && lua_status(mState) == LUA_YIELD;
}

bool TLuaThread::IsRunning() const {
  if (mFiber) return mFiber->GetState() == sys::os::Fiber::State::kRunning;
  return mInResume;
}

bool TLuaThread::IsFinished() const {
  if (mFiber) return mFiber->IsFinished();
  return mState && lua_status(mState) != LUA_YIELD && !mInResume;
}

TLuaThread* TLuaThread::Running() { return tRunning; }

int TLuaThread::Wait(lua_State* L, int count) {
  TLuaThread* thread = tRunning;
  if (!thread || thread->mState != L || !thread->mFiber || sys::os::Fiber::Current() != thread->mFiber.get())
    return lua_yield(L, count);
  sys::os::Fiber* fiber = thread->mFiber.get();
  // The resumer charges its own account meanwhile; this call's is current
  // again once it is resumed.
  TMemoryAccountScope account(TMemoryAccountScope::Current());
  if (!thread->mStopping) fiber->Suspend();
  if (thread->mStopping) {
    if (!thread->mStopRaised) {
      thread->mStopRaised = true;
      return luaL_error(L, "script thread stopped");
    }
    // Caught and waiting again: the stack is dropped as it stands.
    fiber->Suspend();
  }
  return thread->mArguments;
}

int TLuaThread::ResumeOwnState(int argumentCount) {
  if (!mState) return LUA_ERRRUN;
  if (!mFiber) {
    if (mInResume) return LUA_ERRRUN;
    TRunningScope running(this);
    mInResume = true;
    int status = 0;
    {
      TScriptRun run;
      status = EndOfScriptCall(mState, lua_resume(mState, argumentCount), 0);
    }
    mInResume = false;
    if (status > LUA_YIELD) {
      const char* message = lua_tostring(mState, -1);
      luaL_traceback(mState, mState, message ? message : "(error object is not a string)", 0);
      ReportThreadError(mState, lua_tostring(mState, -1));
      lua_pop(mState, 2);
    }
    return status;
  }
  if (!mFiber->IsValid() || (mFiber->GetState() != sys::os::Fiber::State::kNew && !mFiber->IsSuspended()))
    return LUA_ERRRUN;
  if (mFiber->GetState() == sys::os::Fiber::State::kNew) {
    // The message handler goes below the function here, where a failure to
    // allocate it is an error of the caller, not of a bare fiber.
    lua_pushcfunction(mState, TracebackHandler);
    lua_insert(mState, lua_gettop(mState) - argumentCount - 1);
  }
  mArguments = argumentCount;
  std::shared_ptr<bool> alive = GetAliveFlag();
  {
    TRunningScope running(this);
    // The thread's own calls leave the account they charge current when it
    // waits: the resumer's is current again once it is back.
    TMemoryAccountScope account(TMemoryAccountScope::Current());
    TScriptRun run;
    mFiber->Resume();
  }
  if (!*alive) return LUA_ERRRUN;
  if (mFiber->IsSuspended()) return LUA_YIELD;
  return mStatus;
}

void TLuaThread::RunOnFiber() {
  lua_State* L = mState;
  int base = lua_gettop(L) - mArguments - 1;
  mStatus = EndOfScriptCall(L, lua_pcall(L, mArguments, LUA_MULTRET, base), base, base);
  if (mStatus != 0) {
    if (!mStopping) {
      const char* message = lua_tostring(L, -1);
      ReportThreadError(L, message ? message : "(error object is not a string)");
    }
    lua_pop(L, 1);
  }
  lua_remove(L, base);
}
