/*
 * Ties Lua globals to one object's lifetime: each bound closure is also kept in the registry, and
 * Clear compares it with the global before removing that.
 */
#include "game/shell/host/scriptbindings.h"

#include "core/script/script.h"
#include "core/script/luastate.h"
#include "core/script/windowscript.h"

C_ScriptBindings::C_ScriptBindings() {
  if (TWindowScript* script = TWindowScript::Instance()) {
    mScript = script;
    mAlive = script->GetAliveFlag();
  }
}

// The shared flag is tested before the script pointer is used, since the script may be gone before
// this object.
lua_State* C_ScriptBindings::State() const {
  return mScript && mAlive && *mAlive ? mScript->GetOwnState() : nullptr;
}

void C_ScriptBindings::Remember(lua_State* L, const char* name) {
  ProtectedGetField(L, LUA_GLOBALSINDEX, name);
  mBound.push_back({name, luaL_ref(L, LUA_REGISTRYINDEX)});
}

void C_ScriptBindings::Clear() {
  lua_State* L = State();
  if (L) {
    const int top = lua_gettop(L);
    for (const Bound& bound : mBound) {
      ProtectedGetField(L, LUA_GLOBALSINDEX, bound.name.c_str());
      lua_rawgeti(L, LUA_REGISTRYINDEX, bound.reference);
      // A global that was bound again holds another closure, so the raw comparison fails and it
      // stays.
      if (lua_rawequal(L, -1, -2)) UnregisterFunction(L, bound.name.c_str());
      luaL_unref(L, LUA_REGISTRYINDEX, bound.reference);
      lua_settop(L, top);
    }
  }
  mBound.clear();
}
