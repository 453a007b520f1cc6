/*
 * Reads single fields out of a Lua table that a C++ holder keeps, going through the Lua stack for
 * each access. The typed getters all start with PushField, which leaves either one value or
 * nothing on the stack. A getter that gets true must therefore take that value off again, by a Pop
 * helper or by handing it to a new holder.
 */
#include "core/script/luatable.h"

#include "core/base/log.h"
#include "core/script/script.h"

TLuaTable* TLuaTable::FromArgument(lua_State* L, int index) {
  // The constructor pops what it anchors, so it is given a duplicate and the caller's argument
  // stays in its slot.
  lua_pushvalue(L, index);
  auto* table = new TLuaTable(L);
  table->QueueDelete();
  return table;
}

void TLuaTable::QueueDelete() {
  TScript* script = IsValid() ? TScript::FromState(GetLuaState()) : nullptr;
  // Without a script nobody flushes: the holder is kept (callers may still
  // use it), which only a state made outside TScript can lead to.
  if (script)
    script->QueueDeferredDelete(this);
  else
    WriteLog("TLuaTable::QueueDelete: no script owns the state; the table is kept");
}

bool TLuaTable::PushFieldOf(lua_State* L, int tableIndex) const {
  // Fields are read raw: a metamethod could fail, and no Lua call may fail
  // here where nothing would catch it.
  lua_rawget(L, tableIndex);
  // lua_rawget has replaced the key with the value, so one pop leaves just the table that the
  // caller pushed.
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

bool TLuaTable::PushField(const TString& key) const {
  lua_State* L = GetLuaState();
  if (!L) return false;
  Push(L);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushlstring(L, key.CStr(), static_cast<size_t>(key.ByteLength()));
  bool found = PushFieldOf(L, -2);
  // Found, the stack ends in table, value and the table at -2 goes; not found, the table itself is
  // on top at -1.
  lua_remove(L, found ? -2 : -1);
  return found;
}

bool TLuaTable::PushField(double index) const {
  lua_State* L = GetLuaState();
  if (!L) return false;
  Push(L);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushnumber(L, index);
  bool found = PushFieldOf(L, -2);
  lua_remove(L, found ? -2 : -1);
  return found;
}

namespace {

TString PopText(lua_State* L, const TString& defaultValue) {
  size_t length = 0;
  // The type is checked first because lua_tolstring gives null for other types. It turns a number
  // into a string in place, which changes only this stack copy, not the table's field.
  const char* text = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER ? lua_tolstring(L, -1, &length)
                                                                                        : nullptr;
  // The text is copied before the pop, after which Lua may collect the string.
  TString result = text ? TString(text, static_cast<int>(length)) : defaultValue;
  lua_pop(L, 1);
  return result;
}

double PopNumberOr(lua_State* L, double defaultValue) {
  double result = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : defaultValue;
  lua_pop(L, 1);
  return result;
}

}  // namespace

TString TLuaTable::GetString(const TString& key, const TString& defaultValue) const {
  return PushField(key) ? PopText(GetLuaState(), defaultValue) : defaultValue;
}

TString TLuaTable::GetString(double index, const TString& defaultValue) const {
  return PushField(index) ? PopText(GetLuaState(), defaultValue) : defaultValue;
}

double TLuaTable::GetNumber(const TString& key, double defaultValue) const {
  return PushField(key) ? PopNumberOr(GetLuaState(), defaultValue) : defaultValue;
}

double TLuaTable::GetNumber(double index, double defaultValue) const {
  return PushField(index) ? PopNumberOr(GetLuaState(), defaultValue) : defaultValue;
}

TLuaTable* TLuaTable::GetTable(double index) const {
  if (!PushField(index)) return nullptr;
  lua_State* L = GetLuaState();
  // Anything but a table must be popped here, as no holder is made to take it off the stack.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return nullptr;
  }
  return new TLuaTable(L);
}

TVec4 TLuaTable::GetVec4(double index, const TVec4& defaultValue) const {
  TLuaTable* table = GetTable(index);
  if (!table) return defaultValue;
  // With a default of (0, 0, 0, 1), the sub-table {0.5, 0.25} gives (0.5, 0.25, 0, 1).
  TVec4 result(static_cast<float>(table->GetNumber(1, defaultValue.x)), static_cast<float>(table->GetNumber(2, defaultValue.y)),
               static_cast<float>(table->GetNumber(3, defaultValue.z)), static_cast<float>(table->GetNumber(4, defaultValue.w)));
  delete table;
  return result;
}
