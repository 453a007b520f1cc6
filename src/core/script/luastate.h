#pragma once
// The engine's Lua states and the bounds scripts run within.
//
// Every state the engine makes comes from NewLuaState: a memory cap per state
// (the allocator refuses past it, Lua raises "not enough memory") and a time
// budget per script run (a count hook raises an error once a run has taken
// more of its thread's processor time, and then at every instruction, so
// that pcall loops end too). The JIT
// compiler stays off: compiled code runs no hooks.
//
// A script run is one engine entry into Lua: a call, a resume of a script
// thread, a string or file run, an asset list, a particle effect. It is marked
// by a TScriptRun around the protected call; runs nested inside a running
// script (C++ called from Lua calling back into Lua, in any state) belong to
// the outermost one and share its budget. The cap holds only while a run is
// active, so that the engine's own pushes between runs never fail.
//
// Engine code that reaches into a state from C++ outside any Lua call uses the
// protected helpers below, so that a metamethod, the budget or the cap can only
// end in a logged error.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/script/luaapi.h"

class TMemoryAccount;

constexpr std::chrono::milliseconds kScriptTimeBudget{5000};
constexpr size_t kScriptMemoryCap = size_t{256} << 20;

// A new state with the cap, the budget hook and the JIT engine off; null when
// there is no memory for one.
lua_State* NewLuaState();
// Closes a state (of NewLuaState or any other): its holders see it closed
// first (NoteLuaStateClosed), then its finalizers run, protected.
void CloseLuaState(lua_State* L);

// The bounds of every engine state from now on (tests and fuzz programs set
// small ones); ResetScriptLimits goes back to the constants above.
void SetScriptLimits(std::chrono::milliseconds budget, size_t memoryCap);
void ResetScriptLimits();

// Marks a script run for its lifetime (see above). Open it right around the
// protected call or resume, with nothing between that may allocate.
class TScriptRun {
 public:
  TScriptRun();
  ~TScriptRun();
  TScriptRun(const TScriptRun&) = delete;
  TScriptRun& operator=(const TScriptRun&) = delete;

 private:
  bool mOutermost = false;
};

// Script runs that belong together (the steps of every effect in one run of
// their task): while a group lives, the outermost runs opened in it share
// one time budget, which starts with the group. Between them the cap holds
// no more than outside any run.
class TScriptRunGroup {
 public:
  TScriptRunGroup();
  ~TScriptRunGroup();
  TScriptRunGroup(const TScriptRunGroup&) = delete;
  TScriptRunGroup& operator=(const TScriptRunGroup&) = delete;

 private:
  bool mOutermost = false;
};

// lua_pcall as a script run: the function below its arguments on the top of
// L, the error message (if any) left in place of the results.
int ProtectedCall(lua_State* L, int argumentCount, int resultCount, int handler = 0);

// t[key] for the table (or any value) at index, protected: pushes the value,
// or nil when a metamethod failed (logged). Pseudo-indices work.
int ProtectedGetField(lua_State* L, int index, const char* key);
// t[key] = the value on the top, which is popped; a failure is logged.
int ProtectedSetField(lua_State* L, int index, const char* key);
// A full garbage collection, protected: a finalizer's error is logged.
int ProtectedCollect(lua_State* L);
// Runs body inside a protected call on L (a frame of its own: the caller's
// stack is out of its reach, and what it leaves there goes), as a script run.
// A Lua error ends it and is logged with what; answers the status.
int ProtectedRun(lua_State* L, const char* what, const std::function<void(lua_State*)>& body);

// Work that C code does for a script between two of its instructions, where
// the hook does not look: the steps of a pattern match, the bytes or table
// slots a library function goes over. Every kUnitsPerClockLook units the
// run's clock is read; a run past its budget then fails with the budget's
// error, and every instruction after it too, as past the hook. Nothing outside
// a script run. A unit is about one step of a loop, or kBytesPerUnit bytes.
void ChargeScriptWork(lua_State* L, uint64_t units);
constexpr uint64_t kUnitsPerClockLook = 1u << 16;
constexpr uint64_t kBytesPerUnit = 16;
inline uint64_t ScriptWorkOfBytes(uint64_t bytes) { return bytes / kBytesPerUnit + 1; }
// Work C code cannot count, such as the cleared slots lua_next skips: called
// after each piece of it, this reads the coarse clock (a tick of a few
// milliseconds) every kUncountedPerClockLook pieces, and the run's clock
// whenever the coarse one has moved on since the last such look. A run then
// goes past its budget by at most that many pieces and a tick.
void ChargeUncountedScriptWork(lua_State* L);
constexpr uint32_t kUncountedPerClockLook = 16;
// Whether the run has spent its budget; CheckScriptBudget raises the
// budget's error then. For C code that catches errors and goes on (load, with
// its reader's), so that a budget error it caught ends the run all the same.
bool IsScriptBudgetSpent(lua_State* L);
void CheckScriptBudget(lua_State* L);
// For the end of a call or resume that came back without an error: when the
// script caught the budget's error and still returned (`return pcall(loop)`),
// the values above base go and the budget's error takes their place, and the
// answer is LUA_ERRRUN; otherwise status as it was. handler: the absolute
// index of the call's message handler, which then sees the error, or 0.
int EndOfScriptCall(lua_State* L, int status, int base, int handler = 0);

// Memory that a state's objects hold outside its heap (the text a message
// object carries): counted against the state's cap as its own blocks are,
// from HoldScriptMemory until ReleaseScriptMemory. Holding never fails, so
// the engine can always hand a script its objects. A function a script calls
// to make such an object first calls ReserveScriptMemory: past the cap (after
// a full collection, charged to the run, made room for what it could) the
// run fails with the cap's error, as for a refused block. Nothing outside a
// script run is refused.
void HoldScriptMemory(lua_State* L, size_t bytes);
void ReleaseScriptMemory(lua_State* L, size_t bytes);
void ReserveScriptMemory(lua_State* L, size_t bytes);
// Whether that many bytes more held now would keep the state within its
// cap, in or outside a run, with no collection and no error: for engine work
// that can do without them (a quicker way to the same result).
bool HasScriptMemoryRoom(lua_State* L, size_t bytes);
// For what an engine store keeps of a call beyond the texts it was given (a
// label's layout): when the state is past its cap now, or has less than room
// bytes left under it (after a full collection; never outside a script run),
// letGo undoes what the call stored and the run fails with the cap's error.
void CheckScriptMemoryCap(lua_State* L, const std::function<void()>& letGo, size_t room = 0);
// The account of what engine-side stores keep for the state's scripts
// (core/base/memorycharge.h), counted against the cap as held memory is,
// with what closed states left behind in them; null for a state not made by
// NewLuaState. The engine functions a script calls run with it current
// (core/script/luabinding.h).
const std::shared_ptr<TMemoryAccount>* GetScriptMemoryAccount(lua_State* L);
// The bytes engine stores keep now against the state's cap: its own and
// those left behind.
size_t GetScriptStoredBytes(lua_State* L);
// A state a script of owner's made to run more script for it (an effect's
// child effect) counts against owner's cap from now on, with everything that
// already does: the heaps and held memory of both, and one account for what
// stores keep for their scripts, which closes with the last of the states
// that share it (a state not made by NewLuaState is left as it is). The
// states must be used on one thread; join L before its own scripts run.
void JoinScriptMemoryCap(lua_State* L, lua_State* owner);

// Whether a failed protected call (its status, its error on the top) failed
// for a reason that must reach the script rather than become a default value:
// no memory, a stack overflow, the time budget spent.
bool IsFatalScriptError(lua_State* L, int status);
