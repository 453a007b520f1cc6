#include "core/script/luawindowstyle.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/script/luafunction.h"

namespace {

// A default style chain longer than this is taken to be a loop.
constexpr int kMaxStyleDepth = 64;

int GetFieldFunction(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

// Pushes table[key] (the table at index, the key on the top, popped). A
// table with a metatable is read through its metamethods in a protected
// call; a failing metamethod gives nil.
void PushField(lua_State* L, int table) {
  if (!lua_getmetatable(L, table)) {
    lua_rawget(L, table);
    return;
  }
  lua_pop(L, 1);
  int key = lua_gettop(L);
  lua_pushcfunction(L, GetFieldFunction);
  lua_pushvalue(L, table);
  lua_pushvalue(L, key);
  if (lua_pcall(L, 2, 1, 0) != 0) {
    WriteLog("Lua error: %s", lua_tostring(L, -1));
    lua_pop(L, 1);
    lua_pushnil(L);
  }
  lua_remove(L, key);
}

// Nested tables deeper than this, and array elements past this count, are
// not copied: widgets read short lists ({name, size, colour}).
constexpr int kMaxTableDepth = 4;
constexpr int kMaxTableItems = 256;

// The value at the index, tables with their array part (raw reads).
TStyleValue ToStyleValue(lua_State* L, int index, int depth) {
  switch (lua_type(L, index)) {
    case LUA_TNIL: return TStyleValue();
    case LUA_TBOOLEAN: return TStyleValue(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER: return TStyleValue(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return TStyleValue(TString(text, static_cast<int>(length)));
    }
    case LUA_TTABLE: {
      TStyleValue value = TStyleValue::OfType(TStyleValue::kTable);
      if (depth >= kMaxTableDepth) return value;
      int table = index < 0 ? lua_gettop(L) + index + 1 : index;
      int count = std::min(static_cast<int>(lua_objlen(L, table)), kMaxTableItems);
      for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, table, i);
        value.items.push_back(ToStyleValue(L, -1, depth + 1));
        lua_pop(L, 1);
      }
      return value;
    }
    default: return TStyleValue::OfType(static_cast<TStyleValue::Type>(lua_type(L, index)));
  }
}

}  // namespace

bool TLuaWindowStyle::PushFound(lua_State* L, const TString& key) const {
  int top = lua_gettop(L);
  mTable.Push(L);
  lua_pushlstring(L, key.CStr(), static_cast<size_t>(key.ByteLength()));
  if (lua_istable(L, -2)) {
    PushField(L, top + 1);
  } else {
    lua_pop(L, 1);
    lua_getglobal(L, key.CStr());
  }
  if (!lua_isnil(L, -1)) {
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
    return true;
  }
  lua_settop(L, top);
  lua_getglobal(L, "gCurrentDefaultStyle");
  for (int depth = 0; depth < kMaxStyleDepth && lua_istable(L, -1); ++depth) {
    int table = lua_gettop(L);
    lua_pushlstring(L, key.CStr(), static_cast<size_t>(key.ByteLength()));
    PushField(L, table);
    if (!lua_isnil(L, -1)) {
      lua_replace(L, top + 1);
      lua_settop(L, top + 1);
      return true;
    }
    lua_pop(L, 1);
    lua_pushstring(L, "parent");
    PushField(L, table);
    lua_remove(L, table);
  }
  lua_settop(L, top);
  return false;
}

TStyleValue TLuaWindowStyle::Find(const TString& key) const {
  lua_State* L = mTable.GetLuaState();
  if (!L || !PushFound(L, key)) return TStyleValue();
  TStyleValue value = ToStyleValue(L, -1, 0);
  lua_pop(L, 1);
  return value;
}

TLuaTable* TLuaWindowStyle::GetTable(const TString& key) const {
  lua_State* L = mTable.GetLuaState();
  if (!L || !PushFound(L, key)) return nullptr;
  return new TLuaTable(L);
}

TLuaFunction* TLuaWindowStyle::GetFunction(const TString& key) const {
  lua_State* L = mTable.GetLuaState();
  if (!L || !PushFound(L, key)) return nullptr;
  return new TLuaFunction(L);
}
