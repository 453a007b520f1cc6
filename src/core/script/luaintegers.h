#pragma once
// Integer arguments as LuaJIT's own library functions read them: a number,
// or a text that reads as one, truncated to 32 bits the way the machine
// converts (a value out of range, or NaN, becomes the smallest integer).
#include <cstdint>

#include "core/script/luaapi.h"

inline int32_t LuaInt32Of(lua_Number n) {
  return n >= -2147483648.0 && n < 2147483648.0 ? static_cast<int32_t>(n) : INT32_MIN;
}

inline int32_t CheckLuaInt32(lua_State* L, int arg) {
  if (!lua_isnumber(L, arg)) luaL_typerror(L, arg, lua_typename(L, LUA_TNUMBER));
  return LuaInt32Of(lua_tonumber(L, arg));
}

// The default when the argument is absent or nil.
inline int32_t OptLuaInt32(lua_State* L, int arg, int32_t otherwise) {
  return lua_isnoneornil(L, arg) ? otherwise : CheckLuaInt32(L, arg);
}
