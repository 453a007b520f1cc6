#pragma once
// TLuaFunction: a holder (TLuaObjectWrapper) of a Lua function: a button's
// command, a deferred closure, an animation key frame's command.
#include "core/script/luaobjectwrapper.h"

class TLuaFunction : public TLuaObjectWrapper {
 public:
  // Anchors the function on the stack top of L and pops it.
  explicit TLuaFunction(lua_State* L) : TLuaObjectWrapper(L) {}
  // Pushing is TLuaObjectWrapper::Push: the function, ready for lua_call.
};
