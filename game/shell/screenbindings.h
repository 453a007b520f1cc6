#pragma once
// C_ScreenBindings: the Lua globals a screen binds to itself (its script
// functions). A later screen that binds the same name takes it over; when a
// screen goes, the names still bound to it are set to nil, so no call from
// a script can reach a screen that is gone.
#include <string>
#include <vector>

#include "core/script/luabinding.h"

class C_ScreenBindings {
 public:
  // The window manager's script state; null binds nothing.
  explicit C_ScreenBindings(lua_State* L);
  // The window manager's script, when there is one.
  C_ScreenBindings();
  ~C_ScreenBindings();
  C_ScreenBindings(const C_ScreenBindings&) = delete;
  C_ScreenBindings& operator=(const C_ScreenBindings&) = delete;

  template <typename C, typename R, typename... A>
  void Bind(const char* name, C* object, R (C::*method)(A...)) {
    if (!mState) return;
    RegisterFunction(mState, name, object, method);
    mBound.push_back({name, object});
  }
  // Unbinds now what is still bound to its object.
  void UnbindAll();

 private:
  struct Binding {
    std::string name;
    const void* object;
  };
  lua_State* mState;
  std::vector<Binding> mBound;
};
