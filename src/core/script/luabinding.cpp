/*
 * Holds the parts of function binding that need no template. CallCharged runs ChargeArguments
 * before the bound function and ChargeResults after it, with a TCallScope around calls that take
 * table holders.
 */
#include "core/script/luabinding.h"

#include "core/script/luastate.h"
#include "core/script/script.h"

void UnregisterFunction(lua_State* L, const char* name) {
  lua_pushnil(L);
  ProtectedSetField(L, LUA_GLOBALSINDEX, name);
}

namespace luabinding {

TCallScope::TCallScope(lua_State* L) : mScript(TScript::FromState(L)), mMark(0) {
  if (mScript) mMark = static_cast<TScript*>(mScript)->BeginDeferScope();
}

TCallScope::~TCallScope() {
  if (mScript) static_cast<TScript*>(mScript)->EndDeferScope(mMark);
}

namespace {

// The bytes of a string value; a number's text is short.
uint64_t StringBytes(lua_State* L, int index) {
  return lua_type(L, index) == LUA_TSTRING ? lua_objlen(L, index) : 0;
}

}  // namespace

void ChargeArguments(lua_State* L) {
  uint64_t bytes = 0;
  for (int index = 1, top = lua_gettop(L); index <= top; ++index) bytes += StringBytes(L, index);
  ChargeScriptWork(L, ScriptWorkOfBytes(bytes));
  ReserveScriptMemory(L, static_cast<size_t>(bytes));
}

int ChargeResults(lua_State* L, int count) {
  uint64_t bytes = 0;
  // With 5 values on the stack and a count of 2, indices 4 and 5 are summed; a count above the
  // stack height starts below 1, and those indices are skipped.
  for (int index = lua_gettop(L) - count + 1, top = lua_gettop(L); index <= top; ++index)
    if (index > 0) bytes += StringBytes(L, index);
  if (bytes > 0) ChargeScriptWork(L, ScriptWorkOfBytes(bytes));
  return count;
}

void SetBoundGlobal(lua_State* L, const char* name, const void* record, size_t size, lua_CFunction call) {
  // The record is copied, so the caller's may be a local; the closure's upvalue then keeps the
  // userdata alive.
  void* data = lua_newuserdata(L, size);
  std::memcpy(data, record, size);
  lua_pushcclosure(L, call, 1);
  ProtectedSetField(L, LUA_GLOBALSINDEX, name);
}

}  // namespace luabinding
