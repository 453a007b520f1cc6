/*
 * Passes values and calls from game code into the window script. Each public function opens a
 * TCallStack, which picks the Lua stack to work on, and its destructor puts the stack top back on
 * every way out, early returns included. Code or a function is pushed first, then Call adds the
 * arguments and runs it.
 */
#include "game/shell/host/scriptcall.h"

#include <memory>
#include <string_view>

#include "core/base/log.h"
#include "core/script/luaapi.h"
#include "core/script/lualibraries.h"
#include "core/script/luaobjectwrapper.h"
#include "core/script/windowscript.h"

namespace {

// The script's innermost stack (its coroutine's while there is one), kept
// alive while we work on it: the call may end the coroutine.
class TCallStack {
 public:
  TCallStack() : mScript(TWindowScript::Instance()) {
    L = mScript ? mScript->GetLuaState() : nullptr;
    if (!L) return;
    mTop = lua_gettop(L);
    // A coroutine can be collected once nothing refers to it, so a reference is held while this
    // object lives. The main state needs none.
    if (L != mScript->GetOwnState()) {
      lua_pushthread(L);
      mAnchor = std::make_unique<TLuaObjectWrapper>(L);
    }
  }
  ~TCallStack() {
    // Runs before mAnchor is destroyed, as members go after the destructor's body, so the
    // coroutine is still held here.
    if (L) lua_settop(L, mTop);
  }
  TCallStack(const TCallStack&) = delete;
  TCallStack& operator=(const TCallStack&) = delete;

  // The last branch takes whatever is neither bool nor integer as a TString; a new type in
  // TScriptValue needs its own branch, or std::get throws.
  void Push(const TScriptValue& value) {
    if (const bool* flag = std::get_if<bool>(&value))
      lua_pushboolean(L, *flag);
    else if (const int32_t* number = std::get_if<int32_t>(&value))
      lua_pushinteger(L, *number);
    else
      PushText(std::get<TString>(value));
  }
  // The length is passed along, so a zero byte inside the text doesn't cut it short.
  void PushText(const TString& text) { lua_pushlstring(L, text.CStr(), static_cast<size_t>(text.ByteLength())); }
  // Calls the function below the arguments; nothing stays on the stack.
  bool Call(std::initializer_list<TScriptValue> arguments) {
    // Lua doesn't grow its stack on a push, so room for the arguments and four more slots is made
    // sure of first.
    if (!lua_checkstack(L, static_cast<int>(arguments.size()) + 4)) return false;
    for (const TScriptValue& value : arguments) Push(value);
    return mScript->RunFunction(static_cast<int>(arguments.size()), 0) == 0;
  }

  lua_State* L = nullptr;

 private:
  TWindowScript* mScript;
  std::unique_ptr<TLuaObjectWrapper> mAnchor;
  int mTop = 0;
};

}  // namespace

bool SetScriptGlobal(const char* name, const TString& value) {
  TCallStack stack;
  if (!stack.L) return false;
  // Raw: setting a value runs none of the script's code.
  lua_pushstring(stack.L, name);
  stack.PushText(value);
  lua_rawset(stack.L, LUA_GLOBALSINDEX);
  return true;
}

bool SetScriptGlobal(const char* name, int32_t value) {
  TCallStack stack;
  if (!stack.L) return false;
  lua_pushstring(stack.L, name);
  lua_pushinteger(stack.L, value);
  lua_rawset(stack.L, LUA_GLOBALSINDEX);
  return true;
}

bool CallScriptFunction(const char* name, std::initializer_list<TScriptValue> arguments) {
  TCallStack stack;
  if (!stack.L) return false;
  lua_pushstring(stack.L, name);
  // A raw read runs no metamethod; an unset name gives nil and ends in the log line below.
  lua_rawget(stack.L, LUA_GLOBALSINDEX);
  if (!lua_isfunction(stack.L, -1)) {
    WriteLog("Lua error: the script has no function %s", name);
    return false;
  }
  return stack.Call(arguments);
}

bool RunScriptCode(const char* code, const char* chunkName, std::initializer_list<TScriptValue> arguments) {
  TCallStack stack;
  if (!stack.L) return false;
  const std::string_view text(code);
  if (LoadScriptText(stack.L, text.data(), text.size(), chunkName) != 0) {
    // On failure the top of the stack is read as the error text, with the chunk name standing in
    // when it isn't a string.
    WriteLog("Lua error: %s", lua_tostring(stack.L, -1) ? lua_tostring(stack.L, -1) : chunkName);
    return false;
  }
  return stack.Call(arguments);
}
