#include "core/script/luatablefunctions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/script/luaintegers.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"
#include "core/script/luaworkbounds.h"

namespace {

// Steps are counted here and charged to the run in batches.
constexpr uint64_t kStepsPerCharge = 4096;

class TStepCount {
 public:
  explicit TStepCount(lua_State* L) : mState(L) {}
  void Step() {
    if (++mSteps >= kStepsPerCharge) Charge();
  }
  void Charge() {
    const uint64_t steps = mSteps;
    mSteps = 0;
    if (steps) ChargeScriptWork(mState, steps);
  }

 private:
  lua_State* mState;
  uint64_t mSteps = 0;
};

int InsertFunction(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  int32_t at = static_cast<int32_t>(lua_objlen(L, 1)) + 1;
  const int count = lua_gettop(L);
  if (count != 2) {
    if (count != 3) return luaL_error(L, "wrong number of arguments to 'insert'");
    const int32_t position = CheckLuaInt32(L, 2);
    // Every slot from the end down to the position moves up one.
    TStepCount steps(L);
    for (; at > position; --at) {
      lua_rawgeti(L, 1, at - 1);
      lua_rawseti(L, 1, at);
      steps.Step();
    }
    steps.Charge();
    at = position;
  }
  lua_pushvalue(L, count);
  lua_rawseti(L, 1, at);
  return 0;
}

// The order of two values on the stack: the function at 2, or "<".
bool SortLess(lua_State* L, TStepCount& steps, int a, int b) {
  steps.Step();
  if (lua_isnil(L, 2)) return lua_lessthan(L, a, b);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, a - 1);  // -1 for the function pushed
  lua_pushvalue(L, b - 2);  // -2 for the function and a
  lua_call(L, 2, 1);
  const bool less = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return less;
}

// t[i] = the value under the top, t[j] = the top; both popped.
void SetTwo(lua_State* L, int i, int j) {
  lua_rawseti(L, 1, i);
  lua_rawseti(L, 1, j);
}

// Lua 5.1's quicksort, step for step, so that every order comes out as it
// did and an inconsistent order function fails where it did.
void SortRange(lua_State* L, TStepCount& steps, int l, int u) {
  while (l < u) {
    // a[l], a[(l+u)/2] and a[u] in order first.
    lua_rawgeti(L, 1, l);
    lua_rawgeti(L, 1, u);
    if (SortLess(L, steps, -1, -2))
      SetTwo(L, l, u);
    else
      lua_pop(L, 2);
    if (u - l == 1) break;
    int i = l + (u - l) / 2;
    lua_rawgeti(L, 1, i);
    lua_rawgeti(L, 1, l);
    if (SortLess(L, steps, -2, -1)) {
      SetTwo(L, i, l);
    } else {
      lua_pop(L, 1);
      lua_rawgeti(L, 1, u);
      if (SortLess(L, steps, -1, -2))
        SetTwo(L, i, u);
      else
        lua_pop(L, 2);
    }
    if (u - l == 2) break;
    // The pivot goes to u - 1.
    lua_rawgeti(L, 1, i);
    lua_pushvalue(L, -1);
    lua_rawgeti(L, 1, u - 1);
    SetTwo(L, i, u - 1);
    i = l;
    int j = u - 1;
    for (;;) {
      while (lua_rawgeti(L, 1, ++i), SortLess(L, steps, -1, -2)) {
        if (i >= u) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      while (lua_rawgeti(L, 1, --j), SortLess(L, steps, -3, -1)) {
        if (j <= l) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      if (j < i) {
        lua_pop(L, 3);
        break;
      }
      SetTwo(L, i, j);
    }
    lua_rawgeti(L, 1, u - 1);
    lua_rawgeti(L, 1, i);
    SetTwo(L, u - 1, i);
    // The smaller part by recursion, the larger one round the loop.
    if (i - l < u - i) {
      j = l;
      i = i - 1;
      l = i + 2;
    } else {
      j = i + 1;
      i = u;
      u = j - 2;
    }
    SortRange(L, steps, j, i);
  }
}

int SortFunction(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int32_t count = static_cast<int32_t>(lua_objlen(L, 1));
  lua_settop(L, 2);
  if (!lua_isnil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  TStepCount steps(L);
  SortRange(L, steps, 1, count);
  steps.Charge();
  return 0;
}

// lua_next for the table at 1, with the cleared slots it skipped charged.
int NextCharged(lua_State* L) {
  const int found = lua_next(L, 1);
  ChargeUncountedScriptWork(L);
  return found;
}

// next (t, k): lua_next's answer, or nil at the end.
int NextFunction(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 2);
  if (NextCharged(L)) return 2;
  lua_pushnil(L);
  return 1;
}

// pairs (t): next (upvalue 1), t, nil.
int PairsFunction(lua_State* L) {
  luaL_checkany(L, 1);
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

// LuaJIT's bound on the values unpack hands out.
constexpr int64_t kMaxUnpacked = 8000;

// unpack (t, i, j): t[i] ... t[j], j the length by default.
int UnpackFunction(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int64_t first = OptLuaInt32(L, 2, 1);
  const int64_t last =
      lua_isnoneornil(L, 3) ? static_cast<int32_t>(lua_objlen(L, 1)) : static_cast<int64_t>(CheckLuaInt32(L, 3));
  if (first > last) return 0;
  const int64_t count = last - first + 1;
  if (count > kMaxUnpacked || !lua_checkstack(L, static_cast<int>(count)))
    return luaL_error(L, "too many results to unpack");
  ChargeScriptWork(L, static_cast<uint64_t>(count));
  for (int64_t i = first; i <= last; ++i) lua_rawgeti(L, 1, static_cast<int>(i));
  return static_cast<int>(count);
}

// select (n, ...): the values from the n-th on (counted from the end when
// negative), or their number for "#".
int SelectFunction(lua_State* L) {
  const int count = lua_gettop(L);
  if (count >= 1 && lua_type(L, 1) == LUA_TSTRING && *lua_tostring(L, 1) == '#') {
    lua_pushinteger(L, count - 1);
    return 1;
  }
  int64_t first = CheckLuaInt32(L, 1);
  if (first < 0)
    first += count;
  else if (first > count)
    first = count;
  if (first < 1) return luaL_argerror(L, 1, "index out of range");
  ChargeScriptWork(L, static_cast<uint64_t>(count - first));
  return count - static_cast<int>(first);
}

// table.maxn (t): the largest number among the keys, 0 when none is.
int MaxnFunction(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 1);
  lua_Number largest = 0;
  lua_pushnil(L);
  while (NextCharged(L)) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TNUMBER) largest = std::max(largest, lua_tonumber(L, -1));
  }
  lua_pushnumber(L, largest);
  return 1;
}

// table.foreach's argument checks, called by the Lua function below with its
// two arguments: LuaJIT's errors, which name the function as its caller
// called it (the caller of the frame above) and that caller's line.
int ForEachArguments(lua_State* L) {
  const int expected[2] = {LUA_TTABLE, LUA_TFUNCTION};
  for (int arg = 1; arg <= 2; ++arg) {
    if (lua_type(L, arg) == expected[arg - 1]) continue;
    lua_Debug frame{};
    const bool named = lua_getstack(L, 1, &frame) && lua_getinfo(L, "n", &frame);
    const char* name = named && frame.name ? frame.name : "?";
    const bool method = named && frame.namewhat && std::strcmp(frame.namewhat, "method") == 0;
    const char* problem = lua_pushfstring(L, "%s expected, got %s", lua_typename(L, expected[arg - 1]),
                                          lua_typename(L, lua_type(L, arg)));
    luaL_where(L, 2);
    if (method && arg == 1)
      lua_pushfstring(L, "calling '%s' on bad self (%s)", name, problem);
    else
      lua_pushfstring(L, "bad argument #%d to '%s' (%s)", method ? arg - 1 : arg, name, problem);
    lua_concat(L, 2);
    return lua_error(L);
  }
  return 0;
}

// table.foreach (t, f): f (k, v) for each entry until one answers non-nil,
// which is answered. A Lua function, as LuaJIT's is, so that f may yield;
// its loop goes through the charged next.
const char kForEach[] = R"lua(
local check, next = ...
return function(t, f)
  check(t, f)
  for k, v in next, t do
    local r = f(k, v)
    if r ~= nil then return r end
  end
end
)lua";

}  // namespace

void InstallTableFunctions(lua_State* L, int tableLibrary) {
  const luaL_Reg functions[] = {{"insert", InsertFunction}, {"sort", SortFunction}, {"maxn", MaxnFunction}};
  for (const luaL_Reg& function : functions) {
    lua_pushcfunction(L, function.func);
    lua_setfield(L, tableLibrary, function.name);
  }
  // The charging chunk's name: a budget error in next names the script's line.
  if (luaL_loadbuffer(L, kForEach, sizeof kForEach - 1, kChargedLibraryChunk) != 0) {
    lua_pop(L, 1);
    return;
  }
  lua_pushcfunction(L, ForEachArguments);
  lua_pushcfunction(L, NextFunction);
  lua_call(L, 2, 1);
  lua_setfield(L, tableLibrary, "foreach");
}

void InstallTraversalFunctions(lua_State* L) {
  lua_pushcfunction(L, NextFunction);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "next");
  lua_pushcclosure(L, PairsFunction, 1);
  lua_setglobal(L, "pairs");
  lua_register(L, "unpack", UnpackFunction);
  lua_register(L, "select", SelectFunction);
}
