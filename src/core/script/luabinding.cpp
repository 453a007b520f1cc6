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

void SetBoundGlobal(lua_State* L, const char* name, const void* record, size_t size, lua_CFunction call) {
  void* data = lua_newuserdata(L, size);
  std::memcpy(data, record, size);
  lua_pushcclosure(L, call, 1);
  ProtectedSetField(L, LUA_GLOBALSINDEX, name);
}

}  // namespace luabinding
