/*
 * Loads and runs Lua text, files and functions on one state, and keeps the coroutine that a run
 * may leave behind. The entry points work on the innermost stack and meet in RunFunction, which
 * calls under "_ALERT" and passes a returned function to StartCoroutine. From then on Step and
 * Resume drive the child thread until it stops yielding. Script code can delete the script or
 * replace its child in mid-call, so the alive flag is copied before a resume and running children
 * are retired rather than freed. Holders queued by bound calls wait in the owner's list until a
 * flush finds no open scope that covers them.
 */
#include "core/script/script.h"

#include <algorithm>
#include <string>

#include "core/base/log.h"
#include "core/base/threadnumber.h"
#include "core/files/pathalias.h"
#include "core/script/luafunction.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"
#include "core/script/luaobjectwrapper.h"
#include "core/script/luathread.h"
#include "core/script/scriptcode.h"
#include "core/settings/settings.h"

namespace {

// Registry key of the script that owns a state (never a global a script
// could overwrite).
const char kScriptKey = 0;

// The C stack a coroutine asks for; the fiber gives at least its minimum.
constexpr int kThreadStackSize = 50000;

// The indent doubles as a depth limit: DumpTable starts at 2 and each nested table adds 2, so
// levels at 2, 4, 6, 8 and 10 are expanded and the next, at 12, prints only "...". This also ends
// the recursion for a table that contains itself.
const char* const kDumpTableSource = R"lua(
function _Internal_DumpTable(t, indent)
  if indent > 10 then return string.rep(" ", indent) .. "...\n" end
  local out = ""
  table.foreach(t, function(k, v) out = out .. _Internal_DumpEntry(k, v, indent) end)
  return out
end
function _Internal_DumpEntry(k, v, indent)
  local pad = string.rep(" ", indent)
  local line = pad .. tostring(k) .. " -> "
  if type(v) == "table" then
    return line .. "{\n" .. _Internal_DumpTable(v, indent + 2) .. pad .. "}\n"
  end
  return line .. tostring(v) .. "\n\n"
end
function DumpTable(t)
  DebugOut("Dump Table: \n" .. _Internal_DumpTable(t, 2))
end
Dumptable = DumpTable
)lua";

// The count is taken with select and given to unpack because the length of a table with nils in it
// is not reliable. GetClosure(f, 1, nil) thus calls f with two arguments, the second nil.
const char* const kGetClosureSource = R"lua(
function GetClosure(f, ...)
  local count = select("#", ...)
  local arguments = {...}
  return function() return f(unpack(arguments, 1, count)) end
end
)lua";

// "_ALERT": logs its (last) argument; none is nil. Below the arguments lies
// the call's own frame, never a value to read.
int AlertFunction(lua_State* L) {
  if (lua_gettop(L) == 0) lua_pushnil(L);
  if (lua_type(L, -1) == LUA_TSTRING) ChargeScriptWork(L, ScriptWorkOfBytes(lua_objlen(L, -1)));
  // Numbers convert to text here, but other non-strings give null. Nil is then logged as "nil" and
  // the rest by type name, such as "table".
  const char* text = lua_tostring(L, -1);
  if (!text) text = lua_isnil(L, -1) ? "nil" : luaL_typename(L, -1);
  WriteLog("Lua error: %s", text);
  return 0;
}

// Stands in for the "DebugOut" global: the arguments are dropped and nothing is logged, so
// DumpTable builds its text without showing it unless a script replaces this function.
int DebugOutFunction(lua_State*) { return 0; }

// "toparams": the elements 1..n of a table as separate values.
int ToParamsFunction(lua_State* L) {
  if (!lua_istable(L, 1)) return 0;
  int count = static_cast<int>(lua_objlen(L, 1));
  // A C function starts with few free stack slots, so room for all the elements must be secured
  // before the pushes below; if there is none, this raises an error.
  luaL_checkstack(L, count, "too many elements for toparams");
  if (count > 0) ChargeScriptWork(L, static_cast<uint64_t>(count));
  // Raw reads bypass __index, and a hole in the table arrives as nil, so the number of values
  // returned stays equal to count.
  for (int i = 1; i <= count; ++i) lua_rawgeti(L, 1, i);
  return count;
}

// coroutine.yield: an engine thread waits; any other coroutine yields.
int YieldFunction(lua_State* L) { return TLuaThread::Wait(L, lua_gettop(L)); }

// Loading and running each leave one message on the stack when they fail, so a single log and pop
// serves both and the stack ends as it began.
void RunChunk(lua_State* L, const char* source, const char* name) {
  if (LoadScriptText(L, source, std::char_traits<char>::length(source), name) != 0 ||
      ProtectedCall(L, 0, 0) != 0) {
    WriteLog("Lua error: %s", lua_tostring(L, -1));
    lua_pop(L, 1);
  }
}

// A search path keeps only templates that name data files.
TString CleanSearchPath(const TString& path) {
  std::string in(path.View()), out;
  size_t start = 0;
  while (start <= in.size()) {
    // With no further semicolon, find gives npos and min turns it into the text's length, so the
    // last entry is handled too; start then passes the end and the loop stops.
    size_t end = std::min(in.find(';', start), in.size());
    std::string entry = in.substr(start, end - start);
    start = end + 1;
    // Only the copy has its slashes unified for the test; an accepted entry keeps its own
    // spelling.
    std::string probe = entry;
    std::replace(probe.begin(), probe.end(), '\\', '/');
    // Refuses empty entries, absolute paths, anything with a colon and any ".." path step. From
    // "?.lua;../x/?.lua;C:/?.lua" only "?.lua" remains, while "a..b/?.lua" passes because its dots
    // are not a whole step.
    bool inside = !probe.empty() && probe.front() != '/' && probe.find(':') == std::string::npos &&
                  probe != ".." && !probe.starts_with("../") && probe.find("/../") == std::string::npos &&
                  !probe.ends_with("/..");
    if (!inside) continue;
    if (!out.empty()) out += ';';
    out += entry;
  }
  return TString(out);
}

// lua_pushthread answers 1 only for a state's main thread; the value it pushes is taken off again.
bool IsMainThread(lua_State* L) {
  bool main = lua_pushthread(L) == 1;
  lua_pop(L, 1);
  return main;
}

// Keeps a coroutine's thread alive while engine code works on its stack: the
// coroutine may end, and its script let go of it, meanwhile.
class TThreadKeeper {
 public:
  TThreadKeeper(lua_State* L, lua_State* own) {
    if (L == own) return;
    lua_pushthread(L);
    mAnchor = std::make_unique<TLuaObjectWrapper>(L);
  }

 private:
  std::unique_ptr<TLuaObjectWrapper> mAnchor;
};

}  // namespace

const TString& TScript::GetDefaultSearchPath() {
  static const TString path("?.lua;scripts/?.lua");
  return path;
}

// With the jit library open, the switch is made through its own jit.off; otherwise through the C
// API. The constructor calls this before a new state has any libraries, so there it takes the
// second way.
void TScript::DisableJit(lua_State* L) {
  if (!L) return;
  ProtectedGetField(L, LUA_GLOBALSINDEX, "jit");
  bool hasLibrary = lua_istable(L, -1);
  lua_pop(L, 1);
  if (hasLibrary) {
    static const char kOff[] = "jit.off()";
    RunChunk(L, kOff, "Disabling LuaJIT because I don't trust it");
  } else {
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  }
}

// The registry is shared by all threads of a state, so a coroutine's L finds the same script. A
// missing entry reads as nil, which lua_touserdata turns into null.
TScript* TScript::FromState(lua_State* L) {
  if (!L) return nullptr;
  lua_pushlightuserdata(L, const_cast<char*>(&kScriptKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* script = static_cast<TScript*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return script;
}

TScript::TScript(lua_State* state) : mOwnerThread(GetThreadNumber()), mAlive(std::make_shared<bool>(true)) {
  Unschedule();
  mState = state ? state : NewLuaState();
  // The object survives without a state: GetLuaState then gives null, which RunFunction and
  // DoLuaString answer with LUA_ERRRUN.
  if (!mState) {
    WriteLog("TScript: no memory for a Lua state");
    return;
  }
  mOwner = this;
  NoteLuaStateOpen(mState);
  // Stored before the functions are prepared, so that a thread script made on this state later
  // finds its owner through FromState.
  lua_pushlightuserdata(mState, const_cast<char*>(&kScriptKey));
  lua_pushlightuserdata(mState, this);
  lua_rawset(mState, LUA_REGISTRYINDEX);
  if (IsEnabled("nojit")) DisableJit(mState);
  PrepareFunctions(mState, true);
}

TScript::TScript(lua_State* thread, ThreadTag)
    : mState(thread), mOwnerThread(GetThreadNumber()), mAlive(std::make_shared<bool>(true)) {
  Unschedule();
  mOwner = FromState(thread);
  // A thread whose state has no registered script acts as its own owner and flushes its own
  // deferred list.
  if (!mOwner) mOwner = this;
  PrepareFunctions(thread, false);
}

TScript::~TScript() {
  *mAlive = false;
  // Children go first, since their threads live in the Lua state that may be closed below.
  DeleteChild();
  DeleteRetiredChildren();
  // With no scopes left, the flush has no limit, so a script that owns its state deletes every
  // holder still queued while that state is open.
  mDeferScopes.clear();
  FlushDeferredDeletes();
  if (mState && !IsThread()) {
    ProtectedCollect(mState);
    CloseLuaState(mState);
  }
  mState = nullptr;
}

void TScript::PrepareFunctions(lua_State* L, bool openLibraries) {
  // A thread's globals are its state's, where scripts have run: protected.
  ProtectedRun(L, "preparing a script", [this, openLibraries](lua_State* L) {
    bool noJit = IsEnabled("nojit");
    // Opened once, on the new state: opening them again on globals scripts
    // have touched would run the scripts' metamethods on the unrestricted
    // functions.
    if (openLibraries) OpenRestrictedLibraries(L, kLuaScriptLibraries & ~(noJit ? kLuaJit : 0u));
    if (noJit) {
      DisableJit(L);
      DisableJit(GetLuaState());
    }
    // Replacing the library's yield lets one script call serve both engine threads, which wait,
    // and plain coroutines, which yield.
    lua_getglobal(L, "coroutine");
    if (lua_istable(L, -1)) {
      lua_pushcfunction(L, YieldFunction);
      lua_setfield(L, -2, "yield");
    }
    lua_pop(L, 1);
    lua_register(L, "_ALERT", AlertFunction);
    lua_register(L, "DebugOut", DebugOutFunction);
    lua_register(L, "toparams", ToParamsFunction);
    RunChunk(L, kDumpTableSource, "DumpTable");
    RunChunk(L, kGetClosureSource, "GetClosure");
    SetPackagePath(L, GetDefaultSearchPath());
  });
}

lua_State* TScript::GetLuaState() const {
  const TScript* script = this;
  while (script->mChild) script = script->mChild;
  return script->mState;
}

// Asks the innermost script, since an outer one is only as suspended as the coroutine it drives.
bool TScript::IsSuspended() const {
  const TScript* script = this;
  while (script->mChild) script = script->mChild;
  if (script->IsThread()) return static_cast<const TLuaThread*>(script)->IsWaiting();
  return script->mState && lua_status(script->mState) == LUA_YIELD;
}

int TScript::RunFunction(int argumentCount, int resultCount) {
  lua_State* L = GetLuaState();
  if (!L) return LUA_ERRRUN;
  FlushDeferredDeletes();
  // The absolute index of the function: with 2 arguments and a stack top of 7 it is 5. It is fixed
  // before the handler is inserted there.
  int function = lua_gettop(L) - argumentCount;

  if (IsSuspended() && resultCount <= 1) {
    // The call is made into a closure that the waiting coroutine may run.
    ProtectedGetField(L, LUA_GLOBALSINDEX, "_ALERT");
    lua_insert(L, function);
    ProtectedGetField(L, LUA_GLOBALSINDEX, "GetClosure");
    lua_insert(L, function + 1);
    // The handler sits at function and GetClosure just above, so the original function becomes
    // GetClosure's first argument. For 2 arguments that makes 3, hence the added one.
    int status = ProtectedCall(L, argumentCount + 1, 1, function);
    lua_remove(L, function);
    if (status != 0) return status;
    TLuaFunction closure(L);
    closure.Push(L);
    // True means the coroutine took the closure, so success is reported without calling it here.
    // Otherwise the closure is pushed again and called below; its arguments are already bound, so
    // the count becomes 0.
    if (InjectFunction()) return 0;
    closure.Push(L);
    argumentCount = 0;
    function = lua_gettop(L);
  }

  ProtectedGetField(L, LUA_GLOBALSINDEX, "_ALERT");
  lua_insert(L, function);
  int status = ProtectedCall(L, argumentCount, resultCount, function);
  // Taking the handler out from beneath leaves just the results, or the error message, where the
  // function was.
  lua_remove(L, function);
  if (status != 0) {
    if (resultCount > 1)
      WriteLog("TScript::RunFunction failure. Too many return results? (%d, FAILURE CODE %d)", resultCount, status);
    return status;
  }
  if (resultCount == 1 && !IsSuspended() && lua_isfunction(L, -1)) StartCoroutine();
  return 0;
}

void TScript::StartCoroutine() {
  // A thread never starts a coroutine of its own: the function stays.
  if (IsThread()) return;
  // Read before the child is replaced: the function lies on the stack that is innermost now, and
  // afterwards GetLuaState would answer the new child's.
  lua_State* L = GetLuaState();
  if (GetTimeSinceDue() == -1) SetTiming(0, kFromRun);
  DeleteChild();
  mChild = CreateThread(IsEnabled("nojit") ? -1 : kThreadStackSize);
  lua_xmove(L, mChild->mState, 1);
  Resume(0);
}

int TScript::DoLuaString(const TString& code, int byteLength, int resultCount) {
  lua_State* L = GetLuaState();
  if (!L) return LUA_ERRRUN;
  TThreadKeeper keeper(L, mState);
  int top = lua_gettop(L);
  size_t length = static_cast<size_t>(code.ByteLength());
  // A negative byteLength means the whole text, and one past the end is ignored: 5 compiles the
  // first 5 bytes of a 12-byte text, 20 compiles all 12.
  if (byteLength >= 0 && static_cast<size_t>(byteLength) < length) length = static_cast<size_t>(byteLength);
  const char* phase = "parsing";
  int status = LoadScriptText(L, code.CStr(), length, code.CStr());
  if (status == 0) {
    // One result is requested even when the caller wants none, because RunFunction starts a
    // coroutine only from a single returned function. Whatever else comes back is cut off by the
    // lua_settop below.
    status = RunFunction(0, resultCount == 0 ? 1 : resultCount);
    if (status == 0) {
      if (resultCount == 0) lua_settop(L, top);
      return 0;
    }
    phase = "running";
  }
  if (lua_type(L, -1) == LUA_TSTRING) {
    TString message = FormatString("Lua Error: %s\n\twhen %s", lua_tostring(L, -1), phase);
    WriteLog("DoLuaString %s %s", code, message);
    ProtectedGetField(L, LUA_GLOBALSINDEX, "LuaErrorMessage");
    if (!lua_isnil(L, -1)) {
      // Protected: a failing handler must not take the caller down.
      ProtectedGetField(L, LUA_GLOBALSINDEX, "_ALERT");
      lua_insert(L, -2);
      lua_pushlstring(L, message.CStr(), static_cast<size_t>(message.ByteLength()));
      // The stack holds handler, function and message, which puts the handler at -3.
      ProtectedCall(L, 1, 0, -3);
    }
  }
  lua_settop(L, top);
  return status;
}

bool TScript::RunScript(const TString& fileName) {
  if (fileName.IsEmpty() || !FileExists(fileName)) return false;
  lua_State* L = GetLuaState();
  if (!L) return false;
  TThreadKeeper keeper(L, mState);
  int top = lua_gettop(L);
  TString error;
  std::shared_ptr<TScriptCode> code;
  if (IsAllowedScriptName(L, fileName))
    code = TScriptCode::Compile(fileName, mSearchPath, &error);
  else
    error = FormatString("cannot read %s: not a script file of the data", fileName);
  // Stays in force when no code was produced, so a refused name and a failed compile both take the
  // error path below.
  int status = LUA_ERRFILE;
  if (code) {
    const std::string& bytes = code->GetBytes();
    // Our own compiled chunk: the one place byte code is loaded.
    status = luaL_loadbufferx(L, bytes.data(), bytes.size(), fileName.CStr(), "b");
  }
  if (status != 0) {
    ProtectedGetField(L, LUA_GLOBALSINDEX, "_ALERT");
    // Without code, the message is the one in error; if only loading failed, it is Lua's own, now
    // at -2 because "_ALERT" was pushed over it.
    if (error.IsNotEmpty() || !code)
      lua_pushlstring(L, error.CStr(), static_cast<size_t>(error.ByteLength()));
    else
      lua_pushvalue(L, -2);
    ProtectedCall(L, 1, 0);
    lua_settop(L, top);
    return false;
  }
  status = RunFunction(0, 1);
  lua_settop(L, top);
  if (status != 0) {
    WriteLog("Failed to run script %s: %d", fileName, status);
    return false;
  }
  return true;
}

void TScript::SetSearchPath(const TString& path) {
  TString clean = CleanSearchPath(path);
  // The flag matters on the first call: a path whose entries are all refused cleans to an empty
  // text, equal to the initial mSearchPath, and without the flag the default path would stay in
  // force.
  if (mHasSearchPath && clean == mSearchPath) return;
  mSearchPath = clean;
  if (mState) SetPackagePath(mState, clean);
  if (mChild) mChild->SetSearchPath(clean);
  mHasSearchPath = true;
}

void TScript::SetGlobalString(const TString& name, const TString& value) {
  lua_State* L = GetLuaState();
  if (!L) return;
  lua_pushlstring(L, value.CStr(), static_cast<size_t>(value.ByteLength()));
  ProtectedSetField(L, LUA_GLOBALSINDEX, name.CStr());
}

TString TScript::PopString() {
  lua_State* L = GetLuaState();
  if (!L || lua_gettop(L) == 0) return TString();
  size_t length = 0;
  const char* text = lua_tolstring(L, -1, &length);
  // Copied before the pop, because Lua's text is only sure to live while its value is on the
  // stack. The explicit length keeps embedded zero bytes.
  TString result = text ? TString(text, static_cast<int>(length)) : TString();
  lua_pop(L, 1);
  return result;
}

double TScript::PopNumber() {
  lua_State* L = GetLuaState();
  if (!L || lua_gettop(L) == 0) return 0;
  // Text that reads as a number converts, so "12" gives 12; other values give 0.
  double result = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return result;
}

bool TScript::PopBool() {
  lua_State* L = GetLuaState();
  if (!L || lua_gettop(L) == 0) return false;
  bool result = false;
  switch (lua_type(L, -1)) {
    case LUA_TNIL: break;
    case LUA_TBOOLEAN: result = lua_toboolean(L, -1) != 0; break;
    case LUA_TNUMBER: result = lua_tonumber(L, -1) != 0; break;
    case LUA_TSTRING: WriteLog("PopBool used on lua string %s", lua_tostring(L, -1)); break;
    default:
      WriteLog("PopBool used on a type that isn't a number, a boolean, or nil. (type: %d)", lua_type(L, -1));
      break;
  }
  lua_pop(L, 1);
  return result;
}

TLuaThread* TScript::CreateThread(int stackSize) { return new TLuaThread(mState, stackSize); }

void TScript::QueueDeferredDelete(TLuaObjectWrapper* holder) {
  if (holder) mDeferred.push_back(holder);
}

void TScript::FlushDeferredDeletes() {
  TScript* owner = mOwner ? mOwner : this;
  if (owner->mDeferred.empty()) return;
  // Holders queued while a bound call runs may still be in its hands.
  uint64_t limit = owner->mDeferScopes.empty() ? UINT64_MAX : *owner->mDeferScopes.begin();
  // A holder's number is mDeferredBase plus its place in the list. With base 10, three holders
  // queued (10, 11, 12) and the oldest scope marked 12, the first two are deleted and the base
  // becomes 12.
  size_t count = 0;
  while (count < owner->mDeferred.size() && owner->mDeferredBase + count < limit) ++count;
  if (count == 0) return;
  std::vector<TLuaObjectWrapper*> doomed(owner->mDeferred.begin(), owner->mDeferred.begin() + static_cast<long>(count));
  // The holders leave the list and the base moves on before any is deleted, so the numbering is
  // already right if a deletion queues or flushes again.
  owner->mDeferred.erase(owner->mDeferred.begin(), owner->mDeferred.begin() + static_cast<long>(count));
  owner->mDeferredBase += count;
  for (TLuaObjectWrapper* holder : doomed) delete holder;
}

uint64_t TScript::BeginDeferScope() {
  // The number the next queued holder will get, so holders queued from here on are kept. Nested
  // scopes may share a mark when nothing is queued between them, hence the multiset.
  uint64_t mark = mDeferredBase + mDeferred.size();
  mDeferScopes.insert(mark);
  return mark;
}

void TScript::EndDeferScope(uint64_t mark) {
  auto found = mDeferScopes.find(mark);
  // Erasing by iterator removes one entry; erasing by value would also end other scopes with the
  // same mark.
  if (found != mDeferScopes.end()) mDeferScopes.erase(found);
}

bool TScript::Step() {
  std::shared_ptr<bool> alive = mAlive;
  int status = Resume(0);
  // The resumed code may have deleted this script, so no member may be touched before this test.
  if (!*alive) return true;
  if (status != LUA_YIELD) {
    Unschedule();
    DeleteChild();
  }
  // A yield status alone does not keep the task going: if nothing is left suspended, there is
  // nothing to resume on the next pass.
  if (!IsSuspended()) {
    Unschedule();
    DeleteChild();
  }
  return true;
}

bool TScript::InjectFunction() {
  lua_State* L = GetLuaState();
  if (L) lua_pop(L, 1);
  return false;
}

int TScript::Resume(int argumentCount) {
  FlushDeferredDeletes();
  if (!mChild) return ResumeOwnState(argumentCount);
  std::shared_ptr<bool> alive = mAlive;
  TLuaThread* child = mChild;
  // A coroutine on the call chain cannot be entered again.
  if (child->IsRunning()) return LUA_ERRRUN;
  int status = child->Resume(argumentCount);
  if (!*alive) return status;
  DeleteRetiredChildren();
  // The coroutine may have led to a new child while it ran; the comparison keeps that one from
  // being deleted in place of the finished child.
  if (status != LUA_YIELD && mChild == child) DeleteChild();
  return status;
}

int TScript::ResumeOwnState(int argumentCount) {
  if (!mState) return LUA_ERRRUN;
  // A state's main thread is never a suspended coroutine: resuming it would
  // mark it dead and leave the error on its stack, and with the state's
  // memory used up the error itself fails where nothing catches it.
  if (lua_status(mState) != LUA_YIELD && IsMainThread(mState)) {
    // The arguments are dropped even though nothing runs, so the caller's stack is left as if they
    // had been consumed.
    lua_pop(mState, argumentCount);
    return LUA_ERRRUN;
  }
  int status = 0;
  {
    TScriptRun run;
    status = EndOfScriptCall(mState, lua_resume(mState, argumentCount), 0);
  }
  // Only statuses above LUA_YIELD are errors with a message on the stack; it is discarded here and
  // the caller learns of the failure from the status alone.
  if (status > LUA_YIELD) lua_pop(mState, 1);
  return status;
}

void TScript::DeleteChild() {
  TLuaThread* child = mChild;
  // Cleared before the deletion, so code reached from it no longer finds the old child through
  // GetLuaState.
  mChild = nullptr;
  if (!child) return;
  // A running child's stack is still in use by the calls in progress, so it is parked until
  // DeleteRetiredChildren finds it stopped.
  if (child->IsRunning())
    mRetired.push_back(child);
  else
    delete child;
}

void TScript::DeleteRetiredChildren() {
  for (auto it = mRetired.begin(); it != mRetired.end();) {
    if ((*it)->IsRunning()) {
      ++it;
      continue;
    }
    TLuaThread* child = *it;
    it = mRetired.erase(it);
    delete child;
  }
}

void TScript::ReportThreadError(lua_State* thread, const TString& message) {
  TString text = FormatString("Lua Error: %s\n\twhen %s", message, "resuming a script thread");
  WriteLog(text);
  // A script's own reporter hears of it too, called on the main thread (the
  // failed thread may be dead).
  lua_State* L = GetMainLuaState(thread);
  ProtectedGetField(L, LUA_GLOBALSINDEX, "_ALERT");
  // The built-in alert is passed over because the line has just been logged and would appear
  // twice. A handler written in Lua has no C function, so it passes the comparison.
  if (lua_isfunction(L, -1) && lua_tocfunction(L, -1) != AlertFunction) {
    lua_pushlstring(L, text.CStr(), static_cast<size_t>(text.ByteLength()));
    if (ProtectedCall(L, 1, 0) != 0) lua_pop(L, 1);
  } else {
    lua_pop(L, 1);
  }
}
