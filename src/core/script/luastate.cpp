#include "core/script/luastate.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>

#include "core/base/log.h"
#include "core/base/memorycharge.h"
#include "core/script/luaobjectwrapper.h"
#include "core/script/luaworkbounds.h"

namespace {

// A run is charged for the processor time of its thread, not the wall time:
// on a loaded machine, or while a script waits for the loader, a run that
// builds a big screen would otherwise be stopped half done and leave the game
// without its screen. A script that keeps control still spends its own time.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  static time_point now() {
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return time_point(std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec));
  }
};

// Instructions between two looks at the clock (a system call).
constexpr int kHookPeriod = 10000;

std::atomic<int64_t> gBudgetMs{kScriptTimeBudget.count()};
std::atomic<size_t> gMemoryCap{kScriptMemoryCap};

// The outermost run on this thread. Runs are numbered so that a state can
// tell the run its budget ran out in from a later one.
struct TRun {
  bool active = false;
  uint64_t number = 0;
  Clock::time_point deadline;
  uint64_t work = 0;       // units charged since the clock was last read
  uint32_t uncounted = 0;  // pieces of uncounted work since the coarse clock was last read
  timespec tick{};         // the coarse clock when uncounted work last looked
};
thread_local TRun tRun;

// The group of runs on this thread, and the deadline they share.
struct TRunGroup {
  bool active = false;
  Clock::time_point deadline;
};
thread_local TRunGroup tGroup;

// What counts against one cap: the heaps and held memory of the states that
// share it (one, until others join it), and what engine-side stores keep for
// their scripts. Its states run on one thread at a time.
struct TCapShare {
  size_t bytes = 0;
  std::shared_ptr<TMemoryAccount> account = std::make_shared<TMemoryAccount>();
  int states = 0;
};

// What the allocator and the hook keep for one state. Blocks come from the
// allocator LuaJIT made the state with (its own heap: fast, and out of the
// sanitizers' way, as before the cap); the cap only counts them.
struct TStateData {
  lua_Alloc inner = nullptr;
  void* innerData = nullptr;
  size_t bytes = 0;  // this state's own part of the share's bytes
  std::shared_ptr<TCapShare> share;
  uint64_t expiredRun = 0;  // the run whose budget this state found spent
  uint64_t refusedRun = 0;  // the run whose memory refusal was logged
};

void AddBytes(TStateData& data, size_t bytes) {
  data.bytes += bytes;
  data.share->bytes += bytes;
}

void SubtractBytes(TStateData& data, size_t bytes) {
  data.bytes -= bytes;
  data.share->bytes -= bytes;
}

void JoinShare(TStateData& data, std::shared_ptr<TCapShare> share) {
  ++share->states;
  share->bytes += data.bytes;
  data.share = std::move(share);
}

// The state leaves its share; the share's account closes with its last state.
void LeaveShare(TStateData& data) {
  data.share->bytes -= data.bytes;
  if (--data.share->states == 0) data.share->account->Close();
  data.share.reset();
}

// What engine stores keep for the share's scripts, and what closed states'
// scripts left in them: both count against the cap.
size_t StoredBytes(const TStateData& data) {
  return data.share->account->GetHeld() + TMemoryAccount::GetLeftBehind();
}

// Whether that many bytes more keep the share within the cap.
bool Fits(const TStateData& data, size_t bytes) {
  const size_t cap = gMemoryCap.load(std::memory_order_relaxed);
  const size_t used = data.share->bytes + StoredBytes(data);
  return bytes <= cap && used <= cap - bytes;
}

void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
  auto* data = static_cast<TStateData*>(ud);
  size_t held = block ? oldSize : 0;
  if (newSize == 0) {
    data->inner(data->innerData, block, oldSize, 0);
    SubtractBytes(*data, held);
    return nullptr;
  }
  size_t cap = gMemoryCap.load(std::memory_order_relaxed);
  if (newSize > held && tRun.active &&
      data->share->bytes - held + newSize + StoredBytes(*data) > cap) {
    if (data->refusedRun != tRun.number) {
      data->refusedRun = tRun.number;
      WriteLog("A script reached its memory cap of %d MiB; memory refused", static_cast<int>(cap >> 20));
    }
    return nullptr;
  }
  void* grown = data->inner(data->innerData, block, oldSize, newSize);
  if (grown) {
    SubtractBytes(*data, held);
    AddBytes(*data, newSize);
  }
  return grown;
}

TStateData* DataOf(lua_State* L) {
  void* ud = nullptr;
  return lua_getallocf(L, &ud) == Allocate ? static_cast<TStateData*>(ud) : nullptr;
}

std::string BudgetText() {
  char text[96];
  std::snprintf(text, sizeof text, "script ran for more than %g s without giving control back",
                static_cast<double>(gBudgetMs.load(std::memory_order_relaxed)) / 1000.0);
  return text;
}

void BudgetHook(lua_State* L, lua_Debug*);

// The budget's error, with the position of the function at that level, as
// luaL_error gives it.
int RaiseBudgetError(lua_State* L, int level, const std::string& text) {
  luaL_where(L, level);
  lua_pushlstring(L, text.data(), text.size());
  lua_concat(L, 2);
  return lua_error(L);
}

// The run is past its budget: this and every later instruction of it fail.
int StopRun(lua_State* L, TStateData* data, int level) {
  data->expiredRun = tRun.number;
  lua_sethook(L, BudgetHook, LUA_MASKCOUNT, 1);
  std::string text = BudgetText();
  WriteLog("Stopped a script: %s", text.c_str());
  return RaiseBudgetError(L, level, text);
}

// The script's own function that C work is charged from: a charging call of
// the library stands between them.
int ChargingLevel(lua_State* L) {
  lua_Debug frame{};
  if (lua_getstack(L, 1, &frame) && lua_getinfo(L, "S", &frame) && std::strcmp(frame.source, kChargedLibraryChunk) == 0)
    return 2;
  return 1;
}

void BudgetHook(lua_State* L, lua_Debug*) {
  TStateData* data = DataOf(L);
  if (!data) return;
  if (data->expiredRun != 0) {
    // Past the budget every instruction fails, until the run ends.
    if (tRun.active && data->expiredRun == tRun.number) luaL_error(L, "%s", BudgetText().c_str());
    data->expiredRun = 0;
    lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookPeriod);
  }
  if (!tRun.active || Clock::now() < tRun.deadline) return;
  StopRun(L, data, 1);
}

int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  WriteLog("Lua panic: %s", message ? message : "?");
  return 0;
}

int GetFieldCall(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

int SetFieldCall(lua_State* L) {
  lua_settable(L, 1);
  return 0;
}

int CollectCall(lua_State* L) {
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}

int AbsoluteIndex(lua_State* L, int index) {
  return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Calls function with the argumentCount values on the top; logs a failure.
int CallLogged(lua_State* L, lua_CFunction function, int argumentCount, int resultCount) {
  lua_pushcfunction(L, function);
  lua_insert(L, -argumentCount - 1);
  int status = ProtectedCall(L, argumentCount, resultCount);
  if (status != 0) {
    const char* message = lua_tostring(L, -1);
    WriteLog("Lua error: %s", message ? message : "(error object is not a string)");
    lua_pop(L, 1);
    for (int i = 0; i < resultCount; ++i) lua_pushnil(L);
  }
  return status;
}

}  // namespace

lua_State* NewLuaState() {
  lua_State* L = luaL_newstate();
  if (!L) return nullptr;
  auto* data = new TStateData;
  data->inner = lua_getallocf(L, &data->innerData);
  data->bytes = static_cast<size_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(L, LUA_GCCOUNTB, 0));
  JoinShare(*data, std::make_shared<TCapShare>());
  lua_setallocf(L, Allocate, data);
  lua_atpanic(L, Panic);
  luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  lua_sethook(L, BudgetHook, LUA_MASKCOUNT, kHookPeriod);
  return L;
}

void CloseLuaState(lua_State* L) {
  if (!L) return;
  NoteLuaStateClosed(L);
  TStateData* data = DataOf(L);
  // The state's own allocator back, so that closing releases its whole heap.
  if (data) lua_setallocf(L, data->inner, data->innerData);
  lua_close(L);
  if (data) LeaveShare(*data);
  delete data;
}

void SetScriptLimits(std::chrono::milliseconds budget, size_t memoryCap) {
  gBudgetMs.store(budget.count(), std::memory_order_relaxed);
  gMemoryCap.store(memoryCap, std::memory_order_relaxed);
}

void ResetScriptLimits() { SetScriptLimits(kScriptTimeBudget, kScriptMemoryCap); }

TScriptRun::TScriptRun() {
  if (tRun.active) return;
  mOutermost = true;
  tRun.active = true;
  ++tRun.number;
  tRun.work = 0;
  tRun.uncounted = 0;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &tRun.tick);
  tRun.deadline = tGroup.active ? tGroup.deadline
                                 : Clock::now() + std::chrono::milliseconds(gBudgetMs.load(std::memory_order_relaxed));
}

TScriptRun::~TScriptRun() {
  if (mOutermost) tRun.active = false;
}

TScriptRunGroup::TScriptRunGroup() {
  if (tGroup.active) return;
  mOutermost = true;
  tGroup.active = true;
  tGroup.deadline = Clock::now() + std::chrono::milliseconds(gBudgetMs.load(std::memory_order_relaxed));
}

TScriptRunGroup::~TScriptRunGroup() {
  if (mOutermost) tGroup.active = false;
}

namespace {

// Reads the run's clock for C work charged to it.
void LookAtClock(lua_State* L) {
  TStateData* data = DataOf(L);
  if (!data) return;
  if (data->expiredRun == tRun.number) RaiseBudgetError(L, ChargingLevel(L), BudgetText());
  if (Clock::now() >= tRun.deadline) StopRun(L, data, ChargingLevel(L));
}

}  // namespace

void ChargeScriptWork(lua_State* L, uint64_t units) {
  if (!tRun.active) return;
  tRun.work += units;
  if (tRun.work < kUnitsPerClockLook) return;
  tRun.work = 0;
  LookAtClock(L);
}

void ChargeUncountedScriptWork(lua_State* L) {
  if (!tRun.active || ++tRun.uncounted < kUncountedPerClockLook) return;
  tRun.uncounted = 0;
  timespec tick{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &tick);
  if (tick.tv_nsec == tRun.tick.tv_nsec && tick.tv_sec == tRun.tick.tv_sec) return;
  tRun.tick = tick;
  LookAtClock(L);
}

bool IsScriptBudgetSpent(lua_State* L) {
  const TStateData* data = tRun.active ? DataOf(L) : nullptr;
  return data && data->expiredRun == tRun.number;
}

void CheckScriptBudget(lua_State* L) {
  if (IsScriptBudgetSpent(L)) RaiseBudgetError(L, ChargingLevel(L), BudgetText());
}

int EndOfScriptCall(lua_State* L, int status, int base, int handler) {
  if (status != 0 || !IsScriptBudgetSpent(L)) return status;
  lua_settop(L, base);
  if (handler != 0) lua_pushvalue(L, handler);
  const std::string text = BudgetText();
  lua_pushlstring(L, text.data(), text.size());
  // The message handler sees the error as it would have seen it raised.
  if (handler != 0 && lua_pcall(L, 1, 1, 0) != 0) return LUA_ERRERR;
  return LUA_ERRRUN;
}

int ProtectedCall(lua_State* L, int argumentCount, int resultCount, int handler) {
  TScriptRun run;
  const int base = lua_gettop(L) - argumentCount - 1;
  if (handler < 0 && handler > LUA_REGISTRYINDEX) handler = lua_gettop(L) + handler + 1;
  return EndOfScriptCall(L, lua_pcall(L, argumentCount, resultCount, handler), base, handler);
}

int ProtectedGetField(lua_State* L, int index, const char* key) {
  index = AbsoluteIndex(L, index);
  lua_pushvalue(L, index);
  lua_pushstring(L, key);
  return CallLogged(L, GetFieldCall, 2, 1);
}

int ProtectedSetField(lua_State* L, int index, const char* key) {
  index = AbsoluteIndex(L, index);
  lua_pushvalue(L, index);
  lua_pushstring(L, key);
  lua_pushvalue(L, -3);
  lua_remove(L, -4);
  return CallLogged(L, SetFieldCall, 3, 0);
}

int ProtectedCollect(lua_State* L) { return CallLogged(L, CollectCall, 0, 0); }

int ProtectedRun(lua_State* L, const char* what, const std::function<void(lua_State*)>& body) {
  auto run = [](lua_State* L) {
    const auto* call = static_cast<const std::function<void(lua_State*)>*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    (*call)(L);
    return 0;
  };
  int status = 0;
  {
    TScriptRun scriptRun;
    status = lua_cpcall(L, run, const_cast<std::function<void(lua_State*)>*>(&body));
  }
  if (status != 0) {
    const char* message = lua_tostring(L, -1);
    WriteLog("Lua error: %s: %s", what, message ? message : "(error object is not a string)");
    lua_pop(L, 1);
  }
  return status;
}

void HoldScriptMemory(lua_State* L, size_t bytes) {
  if (TStateData* data = DataOf(L)) AddBytes(*data, bytes);
}

void JoinScriptMemoryCap(lua_State* L, lua_State* owner) {
  TStateData* data = DataOf(L);
  TStateData* ownerData = DataOf(owner);
  if (!data || !ownerData || data->share == ownerData->share) return;
  LeaveShare(*data);
  JoinShare(*data, ownerData->share);
}

const std::shared_ptr<TMemoryAccount>* GetScriptMemoryAccount(lua_State* L) {
  TStateData* data = DataOf(L);
  return data ? &data->share->account : nullptr;
}

size_t GetScriptStoredBytes(lua_State* L) {
  TStateData* data = DataOf(L);
  return data ? StoredBytes(*data) : 0;
}

void ReleaseScriptMemory(lua_State* L, size_t bytes) {
  if (TStateData* data = DataOf(L)) SubtractBytes(*data, std::min(bytes, data->bytes));
}

namespace {

// Whether that many bytes more fit under the cap, after a collection when
// they do not at first. Always within a script run.
bool MakeRoom(lua_State* L, size_t bytes) {
  TStateData* data = tRun.active ? DataOf(L) : nullptr;
  if (!data) return true;
  if (Fits(*data, bytes)) return true;
  // Garbage of the same kind may hold most of it: the collector never saw
  // those bytes, so it has not hurried.
  ChargeScriptWork(L, ScriptWorkOfBytes(data->bytes));
  lua_gc(L, LUA_GCCOLLECT, 0);
  return Fits(*data, bytes);
}

}  // namespace

void ReserveScriptMemory(lua_State* L, size_t bytes) {
  if (MakeRoom(L, bytes)) return;
  // A block of that size is past the cap: the allocator refuses it, with its
  // log line and its error.
  lua_newuserdata(L, bytes);
  lua_pop(L, 1);
}

bool HasScriptMemoryRoom(lua_State* L, size_t bytes) {
  const TStateData* data = DataOf(L);
  return !data || Fits(*data, bytes);
}

void CheckScriptMemoryCap(lua_State* L, const std::function<void()>& letGo, size_t room) {
  if (MakeRoom(L, room)) return;
  letGo();
  // A block larger than the cap is always refused: the cap's log line and
  // its error, whatever room letting go made.
  lua_newuserdata(L, gMemoryCap.load(std::memory_order_relaxed) + 1);
  lua_pop(L, 1);
}

bool IsFatalScriptError(lua_State* L, int status) {
  if (status == LUA_ERRMEM) return true;
  if (status == 0 || lua_type(L, -1) != LUA_TSTRING) return false;
  const char* message = lua_tostring(L, -1);
  return std::strstr(message, "stack overflow") || std::strstr(message, "not enough memory") ||
         std::strstr(message, "without giving control back");
}
