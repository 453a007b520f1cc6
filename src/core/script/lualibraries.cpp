#include "core/script/lualibraries.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/base/log.h"
#include "core/files/file.h"
#include "core/files/pathalias.h"
#include "core/script/luastate.h"
#include "core/script/luaworkbounds.h"
#include "system/os/fiber.h"

namespace {

// Larger script files are refused rather than read.
constexpr size_t kMaxScriptBytes = 16u << 20;

// Registry key of the allowed roots (a table of lower-case folder names).
const char kRootsKey = 0;

// LoadScriptFile; charged to the script run when a script reads the file.
int LoadDataFile(lua_State* L, const TString& name, bool charged);

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

// Calls upvalue 1 with the arguments, after checking the C stack.
int GuardedCall(lua_State* L) {
  CheckScriptStack(L);
  int count = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, count, LUA_MULTRET);
  return lua_gettop(L);
}

int ChargeBytesCall(lua_State* L) {
  ChargeScriptWork(L, ScriptWorkOfBytes(lua_objlen(L, 1)));
  return 0;
}

// The next piece of a chunk from the script's reader (upvalue 1), charged as
// a text chunk's bytes are. The reader runs protected: LuaJIT's parser
// catches an error without restoring the hook's state, so the budget's error
// raised by the hook inside the reader would turn every later hook off. Once
// the budget is spent the chunk just ends, and load raises the error: raised
// through the parser it would reach the run's error handler as well.
int ChargedPiece(lua_State* L) {
  CheckScriptStack(L);
  lua_settop(L, 0);
  lua_pushvalue(L, lua_upvalueindex(1));
  if (lua_pcall(L, 0, 1, 0) != 0) return IsScriptBudgetSpent(L) ? 0 : lua_error(L);
  const int type = lua_type(L, 1);
  if (type != LUA_TSTRING && type != LUA_TNUMBER && type != LUA_TNIL) {
    // Named at the line that called load: below are LuaJIT's load and ours.
    luaL_where(L, 3);
    lua_pushliteral(L, "reader function must return a string");
    lua_concat(L, 2);
    return lua_error(L);
  }
  if (type != LUA_TNIL) {
    lua_pushcfunction(L, ChargeBytesCall);
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 1, 0, 0) != 0) return IsScriptBudgetSpent(L) ? 0 : lua_error(L);
  }
  return 1;
}

// load and loadstring: text chunks only.
int RestrictedLoad(lua_State* L) {
  // Parsing runs no hook.
  if (lua_type(L, 1) == LUA_TSTRING) {
    ChargeScriptWork(L, ScriptWorkOfBytes(lua_objlen(L, 1)));
  } else if (lua_type(L, 1) != LUA_TNUMBER) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_pushvalue(L, 1);
    lua_pushcclosure(L, ChargedPiece, 1);
    lua_replace(L, 1);
  }
  lua_settop(L, 2);
  lua_pushstring(L, "t");
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 3, LUA_MULTRET);
  CheckScriptBudget(L);
  return lua_gettop(L);
}

int LoadFileFunction(lua_State* L) {
  TString name(luaL_checkstring(L, 1));
  if (LoadDataFile(L, name, true) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// Script files nested deeper than this (a file running itself) are an error
// long before the C stack runs short.
constexpr int kMaxFileDepth = 100;

// Counts the files dofile runs on the current C stack (each fiber has its own).
class TFileDepth {
 public:
  TFileDepth() : mDepth(++Depths()[sys::os::Fiber::Current()]) {}
  ~TFileDepth() {
    auto found = Depths().find(sys::os::Fiber::Current());
    if (found != Depths().end() && --found->second == 0) Depths().erase(found);
  }
  int Get() const { return mDepth; }

 private:
  static std::map<const sys::os::Fiber*, int>& Depths() {
    thread_local std::map<const sys::os::Fiber*, int> depths;
    return depths;
  }
  int mDepth;
};

int DoFileFunction(lua_State* L) {
  CheckScriptStack(L);
  TFileDepth depth;
  if (depth.Get() > kMaxFileDepth) return luaL_error(L, "script files nested too deep");
  {
    TString name(luaL_checkstring(L, 1));
    lua_settop(L, 0);
    if (LoadDataFile(L, name, true) != 0) return lua_error(L);
  }
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L);
}

// require's searcher of Lua files: each template of package.path with "?"
// made the module name ("." turned into "/"). A name longer than any file's
// (kMaxEngineNameBytes) is not built: a long path times a long module name
// would make gigabytes in one call, with no look at the clock between.
int SearchLuaFile(lua_State* L) {
  CheckScriptStack(L);
  size_t moduleLength = 0;
  const char* moduleText = luaL_checklstring(L, 1, &moduleLength);
  const std::string_view module(moduleText, moduleLength);
  lua_getfield(L, LUA_ENVIRONINDEX, "path");
  if (!lua_isstring(L, -1)) {
    // Called from elsewhere than require: find the package table itself.
    lua_pop(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    lua_remove(L, -2);
  }
  // Read in place: the path stays on the stack below the buffer.
  size_t pathLength = 0;
  const char* pathText = lua_isstring(L, -1) ? lua_tolstring(L, -1, &pathLength) : "";
  const std::string_view path(pathText, pathLength);
  constexpr uint64_t kLongest = kMaxEngineNameBytes;
  luaL_Buffer tried;
  luaL_buffinit(L, &tried);
  bool refused = false;
  std::string name;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view pattern = path.substr(start, end - start);
    start = end + 1;
    // Empty templates are stepped over, but each step is work: a path of
    // nothing but separators walks as long as its length.
    ChargeScriptWork(L, 1);
    if (pattern.empty()) continue;
    const uint64_t marks = static_cast<uint64_t>(std::count(pattern.begin(), pattern.end(), '?'));
    const uint64_t nameBytes =
        marks > 0 && module.size() > kLongest ? kLongest + 1 : pattern.size() - marks + marks * module.size();
    // The template read, and the name built and listed.
    ChargeScriptWork(L, ScriptWorkOfBytes(pattern.size() + 2 * std::min(nameBytes, kLongest)));
    if (nameBytes > kLongest) {
      if (!refused) {
        WriteLog("require: a file name over %d bytes from package.path not tried", kMaxEngineNameBytes);
        lua_pushfstring(L, "\n\tnot tried: a file name over %d bytes", kMaxEngineNameBytes);
        luaL_addvalue(&tried);
        refused = true;
      }
      continue;
    }
    name.clear();
    for (char c : pattern) {
      if (c != '?') {
        name += c;
        continue;
      }
      for (char m : module) name += m == '.' ? '/' : m;
    }
    luaL_addstring(&tried, "\n\tno file '");
    lua_pushlstring(L, name.data(), name.size());
    const TString file(name.data(), static_cast<int>(name.size()));
    if (IsAllowedScriptName(L, file) && FileExists(file)) {
      if (LoadDataFile(L, file, true) != 0)
        return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1), name.c_str(),
                          lua_tostring(L, -1));
      return 1;
    }
    luaL_addvalue(&tried);
    luaL_addchar(&tried, '\'');
  }
  luaL_pushresult(&tried);
  return 1;
}

int ResumeGuarded(lua_State* L) { return GuardedCall(L); }

// The function coroutine.wrap makes: upvalue 1 the coroutine, 2 resume.
int WrappedCoroutine(lua_State* L) {
  CheckScriptStack(L);
  int count = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(2));
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_insert(L, 1);
  lua_call(L, count + 1, LUA_MULTRET);
  if (!lua_toboolean(L, 1)) {
    // The error goes on as it is: a position added at every level would grow
    // with the depth of nested coroutines.
    lua_settop(L, 2);
    return lua_error(L);
  }
  lua_remove(L, 1);
  return lua_gettop(L);
}

// coroutine.wrap; upvalue 1 the original coroutine.resume.
int WrapFunction(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_State* thread = lua_newthread(L);
  lua_pushvalue(L, 1);
  lua_xmove(L, thread, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushcclosure(L, WrappedCoroutine, 2);
  return 1;
}

void RestrictBase(lua_State* L) {
  // Userdata with a finalizer: a finalizer runs with hooks off (out of the
  // time budget's reach) at any allocation, and nothing can wait or fail
  // safely there.
  lua_pushnil(L);
  lua_setglobal(L, "newproxy");
  lua_getglobal(L, "load");
  lua_pushcclosure(L, RestrictedLoad, 1);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "load");
  lua_setglobal(L, "loadstring");
  lua_register(L, "loadfile", LoadFileFunction);
  lua_register(L, "dofile", DoFileFunction);

  lua_getglobal(L, "coroutine");
  if (lua_istable(L, -1)) {
    int coroutine = lua_gettop(L);
    lua_getfield(L, coroutine, "resume");
    lua_pushvalue(L, -1);
    lua_pushcclosure(L, ResumeGuarded, 1);
    lua_setfield(L, coroutine, "resume");
    lua_pushcclosure(L, WrapFunction, 1);
    lua_setfield(L, coroutine, "wrap");
  }
  lua_pop(L, 1);
}

void RestrictPackage(lua_State* L) {
  lua_getglobal(L, "package");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  int package = lua_gettop(L);
  lua_pushnil(L);
  lua_setfield(L, package, "loadlib");
  lua_pushnil(L);
  lua_setfield(L, package, "cpath");
  // It opens every name its path makes on the real file system, past the
  // file layer and the roots, one uncharged call for the whole path.
  lua_pushnil(L);
  lua_setfield(L, package, "searchpath");
  lua_pushstring(L, "");
  lua_setfield(L, package, "path");
  // The searchers: package.preload's (kept), then ours; the C ones go.
  lua_getfield(L, package, "loaders");
  if (lua_istable(L, -1)) {
    int loaders = lua_gettop(L);
    lua_pushvalue(L, package);
    lua_pushcclosure(L, SearchLuaFile, 0);
    // The searcher reads package.path through its environment, as the
    // standard one does.
    lua_insert(L, -2);
    lua_setfenv(L, -2);
    lua_rawseti(L, loaders, 2);
    for (int i = static_cast<int>(lua_objlen(L, loaders)); i > 2; --i) {
      lua_pushnil(L);
      lua_rawseti(L, loaders, i);
    }
  }
  lua_pop(L, 2);
}

// jit.on: the compiler stays off.
int JitOnFunction(lua_State*) { return 0; }

void RestrictJit(lua_State* L) {
  // Compiled code runs no hooks, so the time budget needs the compiler off.
  luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  lua_getglobal(L, LUA_JITLIBNAME);
  if (lua_istable(L, -1)) {
    lua_pushcfunction(L, JitOnFunction);
    lua_setfield(L, -2, "on");
    // Its handlers run with hooks off, inside the parser and the compiler.
    lua_pushnil(L);
    lua_setfield(L, -2, "attach");
  }
  lua_pop(L, 1);
}

// The modules the openers preload (string.buffer, table.new, jit.util,
// jit.profile ...) go: they hand out code addresses, machine code and
// deserialisers, and none of them is part of the scripts' library.
void ClearPreload(lua_State* L) {
  int top = lua_gettop(L);
  lua_getfield(L, LUA_REGISTRYINDEX, "_PRELOAD");
  if (lua_istable(L, -1)) {
    int preload = lua_gettop(L);
    lua_newtable(L);
    int keys = lua_gettop(L);
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, preload) != 0) {
      lua_pop(L, 1);
      lua_pushvalue(L, -1);
      lua_rawseti(L, keys, ++count);
    }
    for (int i = 1; i <= count; ++i) {
      lua_rawgeti(L, keys, i);
      lua_pushnil(L);
      lua_rawset(L, preload);
    }
  }
  lua_settop(L, top);
}

}  // namespace

void OpenRestrictedLibraries(lua_State* L, uint32_t libraries) {
  int top = lua_gettop(L);
  OpenLibrary(L, luaopen_base, "");
  RestrictBase(L);
  if (libraries & kLuaPackage) {
    OpenLibrary(L, luaopen_package, LUA_LOADLIBNAME);
    RestrictPackage(L);
  }
  if (libraries & kLuaTable) OpenLibrary(L, luaopen_table, LUA_TABLIBNAME);
  if (libraries & kLuaString) OpenLibrary(L, luaopen_string, LUA_STRLIBNAME);
  if (libraries & kLuaMath) OpenLibrary(L, luaopen_math, LUA_MATHLIBNAME);
  if (libraries & kLuaJit) OpenLibrary(L, luaopen_jit, LUA_JITLIBNAME);
  RestrictJit(L);
  BoundLibraryWork(L);
  ClearPreload(L);
  lua_settop(L, top);
}

void SetScriptRoots(lua_State* L, const std::vector<TString>& roots) {
  lua_pushlightuserdata(L, const_cast<char*>(&kRootsKey));
  lua_createtable(L, static_cast<int>(roots.size()), 0);
  int index = 0;
  for (const TString& root : roots) {
    TString folder = NormaliseEngineName(root);
    if (folder.IsNotEmpty() && folder.CharAt(-1) != '/') folder += "/";
    lua_pushlstring(L, folder.CStr(), static_cast<size_t>(folder.ByteLength()));
    lua_rawseti(L, -2, ++index);
  }
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void SetPackagePath(lua_State* L, const TString& path) {
  // Scripts may have set metamethods on the tables: protected.
  ProtectedGetField(L, LUA_GLOBALSINDEX, LUA_LOADLIBNAME);
  if (lua_istable(L, -1)) {
    lua_pushlstring(L, path.CStr(), static_cast<size_t>(path.ByteLength()));
    ProtectedSetField(L, -2, "path");
  }
  lua_pop(L, 1);
}

bool IsAllowedScriptName(lua_State* L, const TString& name) {
  if (!IsDataFileName(name)) return false;
  std::string text(NormaliseEngineName(name).View());
  // The file layer ignores this prefix; so does the root test.
  if (text.starts_with("assets/")) text.erase(0, 7);
  bool allowed = true;
  lua_pushlightuserdata(L, const_cast<char*>(&kRootsKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  if (lua_istable(L, -1) && lua_objlen(L, -1) > 0) {
    allowed = false;
    for (int i = 1, n = static_cast<int>(lua_objlen(L, -1)); i <= n && !allowed; ++i) {
      lua_rawgeti(L, -1, i);
      size_t length = 0;
      const char* root = lua_tolstring(L, -1, &length);
      allowed = root && std::string_view(text).starts_with(std::string_view(root, length));
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  return allowed;
}

int LoadScriptFile(lua_State* L, const TString& name) { return LoadDataFile(L, name, false); }

namespace {

int LoadDataFile(lua_State* L, const TString& name, bool charged) {
  // The name is gone over, and copied, before anything is read.
  if (charged) ChargeScriptWork(L, ScriptWorkOfBytes(static_cast<uint64_t>(name.ByteLength())));
  if (!IsAllowedScriptName(L, name)) {
    lua_pushfstring(L, "cannot read %s: not a script file of the data", name.CStr());
    return LUA_ERRFILE;
  }
  std::string text;
  if (!ReadFileText(name, kMaxScriptBytes, text)) {
    lua_pushfstring(L, "cannot open %s", name.CStr());
    return LUA_ERRFILE;
  }
  // Reading and parsing run no hook: a script that reads files in a loop is
  // held to its budget here.
  if (charged) ChargeScriptWork(L, ScriptWorkOfBytes(text.size()));
  // A first line starting with "#" is skipped, keeping the line count.
  if (!text.empty() && text.front() == '#') text.erase(0, std::min(text.find('\n'), text.size()));
  std::string chunkName = "@" + std::string(name.View());
  return LoadScriptText(L, text.data(), text.size(), chunkName.c_str());
}

}  // namespace

int LoadScriptText(lua_State* L, const char* text, size_t length, const char* chunkName) {
  // Parsing is protected within the call; as a run it is held to the cap.
  TScriptRun run;
  return luaL_loadbufferx(L, text, length, chunkName, "t");
}

void CheckScriptStack(lua_State* L) {
  if (sys::os::RemainingStack() < sys::os::Fiber::kMinimumStack / 16) luaL_error(L, "C stack overflow");
}
