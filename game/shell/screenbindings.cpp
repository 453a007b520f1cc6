/*
 * Each name is kept with the object it was bound for, and unbinding passes both; clearing the list
 * afterwards makes a repeated call do nothing.
 */
#include "game/shell/screenbindings.h"

#include "core/script/windowscript.h"

C_ScreenBindings::C_ScreenBindings(lua_State* L) : mState(L) {}

C_ScreenBindings::C_ScreenBindings()
    : mState(TWindowScript::Instance() ? TWindowScript::Instance()->GetLuaState() : nullptr) {}

C_ScreenBindings::~C_ScreenBindings() { UnbindAll(); }

void C_ScreenBindings::UnbindAll() {
  if (mState)
    for (const Binding& binding : mBound) UnregisterFunctionOf(mState, binding.name.c_str(), binding.object);
  mBound.clear();
}
