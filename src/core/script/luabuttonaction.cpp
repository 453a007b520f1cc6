/*
 * Connects buttons to Lua functions. ReadCommand turns a style's function into an action, and Run
 * passes that function with a message to the window manager, after setting the global that answers
 * the button's name.
 */
#include "core/script/luabuttonaction.h"

#include "core/script/luabinding.h"
#include "core/script/luastate.h"
#include "core/script/windowscript.h"
#include "core/windows/message.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"

namespace {

// GetButtonName: the name is its upvalue, never text in Lua source.
int ButtonName(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  return 1;
}

}  // namespace

void TLuaButtonAction::Run(TButton* button) {
  TWindowManager* manager = TWindowManager::Instance();
  // Tested before the message is allocated, so returning here leaves nothing to free.
  if (!manager) return;
  TString name = button ? button->GetName() : TString();
  auto* message = new TMessage(kCommandOnly, "LuaAction:" + name);
  if (TWindowScript* script = TWindowScript::Instance()) {
    lua_State* L = script->GetOwnState();
    // Each run replaces the global with a new closure, so GetButtonName answers for the button run
    // last.
    LuaPush(L, name);
    lua_pushcclosure(L, ButtonName, 1);
    ProtectedSetField(L, LUA_GLOBALSINDEX, "GetButtonName");
  }
  manager->OnScriptMessage(message, mFunction.get());
}

std::unique_ptr<TButton::Action> TLuaButtonAction::ReadCommand(const TWindowStyle& style) {
  std::unique_ptr<TLuaFunction> function(style.GetFunction("command"));
  if (!function) return nullptr;
  lua_State* L = function->GetLuaState();
  if (!L) return nullptr;
  // The value is pushed just to test its type, and the pop leaves the stack as it was.
  function->Push(L);
  bool isFunction = lua_isfunction(L, -1);
  lua_pop(L, 1);
  if (!isFunction) return nullptr;
  return std::make_unique<TLuaButtonAction>(std::move(function));
}

void TLuaButtonAction::SetReturnValue(const TString& buttonName) {
  if (TWindowScript* script = TWindowScript::Instance()) script->SetGlobalString("gReturnValue", buttonName);
}
