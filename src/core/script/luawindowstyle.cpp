#include "core/script/luawindowstyle.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/script/luafunction.h"
#include "core/script/luastate.h"

namespace {

// A default style chain longer than this is taken to be a loop.
constexpr int kMaxStyleDepth = 64;

int GetFieldFunction(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

// Pushes table[key] (the table at index, the key on the top, popped). A
// table with a metatable is read through its metamethods in a protected
// call; a failing metamethod gives nil, unless it failed in a way that must
// reach the script (raise: L is the state of a running call): a description
// whose metamethod builds windows again would otherwise recurse without end,
// each level's overflow swallowed by the one above.
void PushField(lua_State* L, int table, bool raise) {
  if (!lua_getmetatable(L, table)) {
    lua_rawget(L, table);
    return;
  }
  lua_pop(L, 1);
  int key = lua_gettop(L);
  lua_pushcfunction(L, GetFieldFunction);
  lua_pushvalue(L, table);
  lua_pushvalue(L, key);
  if (int status = ProtectedCall(L, 2, 1); status != 0) {
    if (raise && IsFatalScriptError(L, status)) lua_error(L);
    WriteLog("Lua error: %s", lua_tostring(L, -1));
    lua_pop(L, 1);
    lua_pushnil(L);
  }
  lua_remove(L, key);
}

// Nested tables deeper than this, and array elements past this count in all,
// are not copied: widgets read short lists ({name, size, colour}).
constexpr int kMaxTableDepth = 4;
constexpr int kMaxTableItems = 256;

// The value at the index, tables with their array part (raw reads), with
// room for that many more items. Strings are charged to the run of charged
// (when there is one) for their bytes, items a unit each; a window may keep
// a string it reads, so there must be room for it under the cap.
TStyleValue ToStyleValue(lua_State* L, int index, int depth, int& room, lua_State* charged) {
  switch (lua_type(L, index)) {
    case LUA_TNIL: return TStyleValue();
    case LUA_TBOOLEAN: return TStyleValue(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER: return TStyleValue(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      if (charged) {
        ChargeScriptWork(charged, ScriptWorkOfBytes(length));
        ReserveScriptMemory(charged, length);
      }
      return TStyleValue(TString(text, static_cast<int>(length)));
    }
    case LUA_TTABLE: {
      TStyleValue value = TStyleValue::OfType(TStyleValue::kTable);
      if (depth >= kMaxTableDepth) return value;
      int table = index < 0 ? lua_gettop(L) + index + 1 : index;
      int count = static_cast<int>(lua_objlen(L, table));
      for (int i = 1; i <= count && room > 0; ++i) {
        --room;
        if (charged) ChargeScriptWork(charged, 1);
        lua_rawgeti(L, table, i);
        value.items.push_back(ToStyleValue(L, -1, depth + 1, room, charged));
        lua_pop(L, 1);
      }
      return value;
    }
    default: return TStyleValue::OfType(static_cast<TStyleValue::Type>(lua_type(L, index)));
  }
}

}  // namespace

lua_State* TLuaWindowStyle::LookupState() const {
  if (!mTable.GetLuaState()) return nullptr;
  return mCaller ? mCaller : mTable.GetLuaState();
}

bool TLuaWindowStyle::PushFound(lua_State* L, const TString& key) const {
  const bool raise = mCaller != nullptr;
  int top = lua_gettop(L);
  mTable.Push(L);
  lua_pushlstring(L, key.CStr(), static_cast<size_t>(key.ByteLength()));
  PushField(L, lua_istable(L, -2) ? top + 1 : LUA_GLOBALSINDEX, raise);
  if (!lua_isnil(L, -1)) {
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
    return true;
  }
  lua_settop(L, top);
  lua_pushstring(L, "gCurrentDefaultStyle");
  PushField(L, LUA_GLOBALSINDEX, raise);
  for (int depth = 0; depth < kMaxStyleDepth && lua_istable(L, -1); ++depth) {
    int table = lua_gettop(L);
    lua_pushlstring(L, key.CStr(), static_cast<size_t>(key.ByteLength()));
    PushField(L, table, raise);
    if (!lua_isnil(L, -1)) {
      lua_replace(L, top + 1);
      lua_settop(L, top + 1);
      return true;
    }
    lua_pop(L, 1);
    lua_pushstring(L, "parent");
    PushField(L, table, raise);
    lua_remove(L, table);
  }
  lua_settop(L, top);
  return false;
}

TStyleValue TLuaWindowStyle::Find(const TString& key) const {
  lua_State* L = LookupState();
  if (!L || !PushFound(L, key)) return TStyleValue();
  int room = kMaxTableItems;
  TStyleValue value = ToStyleValue(L, -1, 0, room, mCaller);
  lua_pop(L, 1);
  return value;
}

TLuaTable* TLuaWindowStyle::GetTable(const TString& key) const {
  lua_State* L = LookupState();
  if (!L || !PushFound(L, key)) return nullptr;
  return new TLuaTable(L);
}

TLuaFunction* TLuaWindowStyle::GetFunction(const TString& key) const {
  lua_State* L = LookupState();
  if (!L || !PushFound(L, key)) return nullptr;
  return new TLuaFunction(L);
}
