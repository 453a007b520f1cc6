#pragma once
// The Lua functions one game object offers the screen scripts: globals of the
// window manager's script, each calling a member of the object. A later
// binding of the same name replaces the earlier one (so a message reaches the
// screen made last). When the object goes, every global still bound to it is
// set to nil, so no call through a global ever reaches a destroyed object;
// a global another object has bound since is left alone.
#include <memory>
#include <string>
#include <vector>

#include "core/script/luabinding.h"

class TScript;

class C_ScriptBindings {
 public:
  // Binds into the window manager's script of the moment (none: nothing is bound).
  C_ScriptBindings();
  ~C_ScriptBindings() { Clear(); }
  C_ScriptBindings(const C_ScriptBindings&) = delete;
  C_ScriptBindings& operator=(const C_ScriptBindings&) = delete;

  template <typename C, typename Method>
  void Bind(const char* name, C* object, Method method) {
    lua_State* L = State();
    if (!L) return;
    RegisterFunction(L, name, object, method);
    Remember(L, name);
  }
  // Sets every global still bound here to nil.
  void Clear();
  bool IsBound() const { return !mBound.empty(); }

 private:
  lua_State* State() const;
  void Remember(lua_State* L, const char* name);

  TScript* mScript = nullptr;
  std::shared_ptr<bool> mAlive;
  struct Bound {
    std::string name;
    int reference;  // our closure, kept to tell it from a later binding
  };
  std::vector<Bound> mBound;
};
