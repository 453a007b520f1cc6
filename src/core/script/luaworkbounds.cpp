#include "core/script/luaworkbounds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/script/luaintegers.h"
#include "core/script/lualibraries.h"
#include "core/script/luapatterns.h"
#include "core/script/luastate.h"
#include "core/script/luatablefunctions.h"

namespace {

// Makes the function that charges, then tail-calls the original.
const char kChargedCall[] = "local charge, original = ... return function(...) charge(...) return original(...) end";
// The same for collectgarbage, whose charge may answer the value to call it
// with instead of the script's.
const char kChargedCollect[] =
    "local charge, original = ... return function(option, value, ...) local kept = charge(option, value) "
    "if kept ~= nil then return original(option, kept) end return original(option, value, ...) end";

// The bytes of a string or number argument; 0 for anything else.
uint64_t TextBytes(lua_State* L, int arg) {
  const int type = lua_type(L, arg);
  return type == LUA_TSTRING || type == LUA_TNUMBER ? lua_objlen(L, arg) : 0;
}

int ChargeLength(lua_State* L) {
  ChargeScriptWork(L, ScriptWorkOfBytes(TextBytes(L, 1)));
  return 0;
}

// string.rep (s, n, sep): n copies of s with n - 1 separators.
int ChargeRep(lua_State* L) {
  const int64_t count = lua_isnumber(L, 2) ? LuaInt32Of(lua_tonumber(L, 2)) : 0;
  if (count <= 0) return 0;
  const uint64_t bytes = static_cast<uint64_t>(count) * TextBytes(L, 1) + static_cast<uint64_t>(count - 1) * TextBytes(L, 3);
  ChargeScriptWork(L, ScriptWorkOfBytes(bytes));
  return 0;
}

// The bytes from first to last of the string at 1, counted as string.sub and
// string.byte count them.
uint64_t RangeBytes(lua_State* L, int64_t first, int64_t last) {
  const int64_t length = static_cast<int64_t>(TextBytes(L, 1));
  if (last < 0) last += length + 1;
  if (first < 0) first += length + 1;
  first = std::max<int64_t>(first, 1);
  last = std::min(last, length);
  return last >= first ? static_cast<uint64_t>(last - first + 1) : 0;
}

int64_t IntegerOr(lua_State* L, int arg, int64_t otherwise) {
  return lua_isnumber(L, arg) ? LuaInt32Of(lua_tonumber(L, arg)) : otherwise;
}

// string.sub (s, i, j): the bytes taken.
int ChargeSub(lua_State* L) {
  ChargeScriptWork(L, ScriptWorkOfBytes(RangeBytes(L, IntegerOr(L, 2, 1), IntegerOr(L, 3, -1))));
  return 0;
}

// string.byte (s, i, j): a value for each byte taken.
int ChargeByte(lua_State* L) {
  const int64_t first = IntegerOr(L, 2, 1);
  ChargeScriptWork(L, RangeBytes(L, first, IntegerOr(L, 3, first)));
  return 0;
}

// string.char (...): a byte for each value.
int ChargeValues(lua_State* L) {
  ChargeScriptWork(L, static_cast<uint64_t>(lua_gettop(L)));
  return 0;
}

// string.format and print: the texts they are given. Both may call back into
// Lua (a __tostring), so the C stack is checked first.
int ChargeTexts(lua_State* L) {
  CheckScriptStack(L);
  uint64_t bytes = 0;
  for (int arg = 1, top = lua_gettop(L); arg <= top; ++arg) bytes += TextBytes(L, arg);
  ChargeScriptWork(L, ScriptWorkOfBytes(bytes));
  return 0;
}

// table.concat (t, sep, i, j): each value and separator it will copy, up to
// the first it will refuse.
int ChargeConcat(lua_State* L) {
  if (!lua_istable(L, 1)) return 0;
  const uint64_t separator = TextBytes(L, 2);
  const int64_t first = lua_isnumber(L, 3) ? LuaInt32Of(lua_tonumber(L, 3)) : 1;
  const int64_t last = lua_isnumber(L, 4) ? LuaInt32Of(lua_tonumber(L, 4)) : static_cast<int64_t>(lua_objlen(L, 1));
  for (int64_t i = first; i <= last; ++i) {
    lua_rawgeti(L, 1, static_cast<int>(i));
    const uint64_t bytes = TextBytes(L, -1);
    const bool text = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER;
    lua_pop(L, 1);
    if (!text) break;
    ChargeScriptWork(L, ScriptWorkOfBytes(bytes + separator));
  }
  return 0;
}

// collectgarbage: a collection goes over the whole heap. The collector's
// pace is not the script's to set: with no pause and a huge step every
// allocation would be a whole collection, none of it charged. "setpause" and
// "setstepmul" answer the setting as it stays (a valid value is still
// asked for, so their errors are LuaJIT's).
int ChargeCollect(lua_State* L) {
  const char* option = lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
  if (option && std::strcmp(option, "count") == 0) return 0;
  for (int setting : {LUA_GCSETPAUSE, LUA_GCSETSTEPMUL}) {
    if (!option || std::strcmp(option, setting == LUA_GCSETPAUSE ? "setpause" : "setstepmul") != 0) continue;
    if (!lua_isnoneornil(L, 2) && !lua_isnumber(L, 2)) return 0;
    const int current = lua_gc(L, setting, 0);
    lua_gc(L, setting, current);
    lua_pushinteger(L, current);
    return 1;
  }
  const uint64_t bytes = uint64_t{static_cast<uint32_t>(lua_gc(L, LUA_GCCOUNT, 0))} * 1024;
  ChargeScriptWork(L, ScriptWorkOfBytes(bytes));
  return 0;
}

// string.dump (f, strip): LuaJIT's (upvalue 1), charged afterwards for the
// bytes it wrote, which nothing tells beforehand.
int DumpFunction(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  if (lua_iscfunction(L, 1)) return luaL_error(L, "unable to dump given function");
  lua_settop(L, 2);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 2, 1);
  ChargeScriptWork(L, ScriptWorkOfBytes(TextBytes(L, -1)));
  return 1;
}

// table[name] = a charging call of the function it held; the maker of such
// calls is at index maker (or the text of another maker).
void Charge(lua_State* L, int maker, int table, const char* name, lua_CFunction charge,
            const char* makerText = nullptr) {
  lua_getfield(L, table, name);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return;
  }
  if (!makerText) {
    lua_pushvalue(L, maker);
  } else if (luaL_loadbuffer(L, makerText, std::strlen(makerText), kChargedLibraryChunk) != 0) {
    lua_pop(L, 2);
    return;
  }
  lua_pushcfunction(L, charge);
  lua_pushvalue(L, -3);
  lua_call(L, 2, 1);
  lua_setfield(L, table, name);
  lua_pop(L, 1);
}

}  // namespace

void BoundLibraryWork(lua_State* L) {
  const int top = lua_gettop(L);
  if (luaL_loadbuffer(L, kChargedCall, sizeof kChargedCall - 1, kChargedLibraryChunk) != 0) {
    lua_settop(L, top);
    return;
  }
  const int maker = lua_gettop(L);
  lua_getglobal(L, LUA_STRLIBNAME);
  if (lua_istable(L, -1)) {
    const int library = lua_gettop(L);
    InstallPatternFunctions(L, library);
    Charge(L, maker, library, "rep", ChargeRep);
    Charge(L, maker, library, "sub", ChargeSub);
    Charge(L, maker, library, "format", ChargeTexts);
    Charge(L, maker, library, "byte", ChargeByte);
    Charge(L, maker, library, "char", ChargeValues);
    for (const char* name : {"lower", "upper", "reverse"}) Charge(L, maker, library, name, ChargeLength);
    lua_getfield(L, library, "dump");
    if (lua_isfunction(L, -1)) {
      lua_pushcclosure(L, DumpFunction, 1);
      lua_setfield(L, library, "dump");
    } else {
      lua_pop(L, 1);
    }
  }
  lua_getglobal(L, LUA_TABLIBNAME);
  if (lua_istable(L, -1)) {
    const int library = lua_gettop(L);
    InstallTableFunctions(L, library);
    Charge(L, maker, library, "concat", ChargeConcat);
  }
  InstallTraversalFunctions(L);
  Charge(L, maker, LUA_GLOBALSINDEX, "tonumber", ChargeLength);
  // module (name): a table for each part of the name.
  Charge(L, maker, LUA_GLOBALSINDEX, "module", ChargeLength);
  Charge(L, maker, LUA_GLOBALSINDEX, "collectgarbage", ChargeCollect, kChargedCollect);
  Charge(L, maker, LUA_GLOBALSINDEX, "print", ChargeTexts);
  lua_settop(L, top);
}
