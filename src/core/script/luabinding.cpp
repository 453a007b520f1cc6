#include "core/script/luabinding.h"

#include "core/script/script.h"

void UnregisterFunction(lua_State* L, const char* name) {
  lua_pushnil(L);
  lua_setglobal(L, name);
}

bool UnregisterFunctionOf(lua_State* L, const char* name, const void* object) {
  lua_getglobal(L, name);
  bool bound = false;
  // A bound method's one upvalue is its record, which begins with the object.
  if (lua_iscfunction(L, -1) && lua_getupvalue(L, -1, 1)) {
    const void* record = lua_touserdata(L, -1);
    const void* boundTo = nullptr;
    if (record && lua_objlen(L, -1) >= sizeof boundTo) {
      std::memcpy(&boundTo, record, sizeof boundTo);
      bound = boundTo == object;
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  if (bound) UnregisterFunction(L, name);
  return bound;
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
  lua_setglobal(L, name);
}

}  // namespace luabinding
