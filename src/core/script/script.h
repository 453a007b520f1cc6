#pragma once
// TScript: the engine's Lua interpreter object: one Lua state (or a thread of
// one, TLuaThread) with the engine's Lua functions installed, run as a timed
// task so that a script can wait and be resumed frame after frame.
//
// It runs Lua strings, files and functions for engine and game code. When a
// chunk or function answers a function, that function starts as the script's
// coroutine: a child TLuaThread, resumed at once and then on every pass of
// the task list until it ends. A coroutine runs on a C stack of its own (a
// fiber), so it can wait from any depth: inside a file run by dofile, inside
// require, inside engine C++ that called back into Lua.
//
// Errors: runtime errors of protected calls go to the global "_ALERT", which
// logs "Lua error: %s"; a chunk that does not compile is logged by
// DoLuaString; an error that ends a coroutine is logged with a traceback as
// "Lua Error: %s\n\twhen %s" (and handed to a script's own "_ALERT").
//
// Bounds: the state is made by NewLuaState (core/script/luastate.h), and each
// call, resume and run of text or a file is a script run, held to the time
// budget; a script past it, or past the state's memory cap, fails with an
// error like any other.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/base/task.h"
#include "core/base/tstring.h"
#include "core/script/luaapi.h"

class TLuaObjectWrapper;
class TLuaThread;

class TScript : public TAnimTask {
 public:
  // With null: makes a state and prepares it; with a state: prepares that one
  // and takes charge of it (it is closed with the script). Not scheduled.
  explicit TScript(lua_State* state = nullptr);
  ~TScript() override;
  TScript(const TScript&) = delete;
  TScript& operator=(const TScript&) = delete;

  // The script that made or was given L's state (any thread of it); null
  // for a state no script owns.
  static TScript* FromState(lua_State* L);
  // "?.lua;scripts/?.lua": the data folders' templates for require.
  static const TString& GetDefaultSearchPath();
  // Switches the JIT compiler off for the state.
  static void DisableJit(lua_State* L);

  // The task: each pass resumes the coroutine (Step).
  bool Animate() override { return Step(); }
  virtual bool Step();
  // Hands the function on the stack top to the suspended coroutine; the base
  // pops it and answers false.
  virtual bool InjectFunction();
  // Resumes the coroutine with that many values from the innermost stack:
  // 0 finished, 1 waiting (yielded), 2 and above an error.
  virtual int Resume(int argumentCount);
  virtual bool IsThread() const { return false; }

  // The state of the innermost script: the coroutine's while there is one,
  // so strings and functions run inside it.
  lua_State* GetLuaState() const;
  // This script's own state.
  lua_State* GetOwnState() const { return mState; }
  TLuaThread* GetChild() const { return mChild; }
  // The coroutine waits (or, for a plain coroutine, has yielded).
  bool IsSuspended() const;

  // Calls the function below its arguments on the innermost stack; answers
  // the Lua status (0 success). A function result with resultCount 1 starts
  // as the coroutine (see above) and leaves the stack.
  int RunFunction(int argumentCount, int resultCount);
  // Compiles and runs text (byte code refused). With resultCount 0 nothing
  // is left on the stack; otherwise the results are. Answers the status.
  int DoLuaString(const TString& code, int byteLength = -1, int resultCount = 0);
  // Runs a Lua file of the data; false (without a log line) when the name is
  // empty or there is no such file.
  bool RunScript(const TString& fileName);

  // package.path of the state, and of the coroutine's.
  void SetSearchPath(const TString& path);
  const TString& GetSearchPath() const { return mSearchPath; }
  // Sets a global to a string; the stack stays as it was.
  void SetGlobalString(const TString& name, const TString& value);
  // Read the innermost stack top and pop it.
  TString PopString();
  double PopNumber();
  // nil false, a boolean its value, a number true unless 0; a string or any
  // other type logs a line and gives false.
  bool PopBool();

  // A new thread of this script's own state; a negative stack size makes a
  // plain coroutine (no C stack of its own).
  TLuaThread* CreateThread(int stackSize);

  // Holders to delete at the next flush (table arguments of bound functions).
  void QueueDeferredDelete(TLuaObjectWrapper* holder);
  // Deletes the queued holders of the script that owns the state, except
  // those queued while a bound call that may still use them runs.
  void FlushDeferredDeletes();
  // Bracket a bound call (luabinding::TCallScope).
  uint64_t BeginDeferScope();
  void EndDeferScope(uint64_t mark);

  // True from construction until the destructor starts; whoever may see the
  // script deleted under a call keeps a copy.
  std::shared_ptr<bool> GetAliveFlag() const { return mAlive; }

 protected:
  // For TLuaThread: a script over a thread made by the caller.
  struct ThreadTag {};
  TScript(lua_State* thread, ThreadTag);
  // Opens the libraries (on a new state only) and installs the engine's
  // functions on L; threads install them again on the shared globals.
  void PrepareFunctions(lua_State* L, bool openLibraries);
  // Resumes this script's own state (no child): a coroutine of its own.
  virtual int ResumeOwnState(int argumentCount);
  // Deletes the child now, or once it is no longer running.
  void DeleteChild();
  // Reports an error that ended a coroutine (traceback from the thread).
  static void ReportThreadError(lua_State* thread, const TString& message);

  lua_State* mState = nullptr;

 private:
  friend class TLuaThread;

  void StartCoroutine();
  void DeleteRetiredChildren();

  TLuaThread* mChild = nullptr;
  // The script that owns the state (this one, or a thread's parent): its
  // deferred list is the one flushed.
  TScript* mOwner = nullptr;
  // Children replaced while running, deleted once off the stack.
  std::vector<TLuaThread*> mRetired;
  int32_t mOwnerThread;
  std::vector<TLuaObjectWrapper*> mDeferred;
  uint64_t mDeferredBase = 0;  // holders flushed so far
  std::multiset<uint64_t> mDeferScopes;
  TString mSearchPath;
  bool mHasSearchPath = false;
  std::shared_ptr<bool> mAlive;
};
