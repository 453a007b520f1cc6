#pragma once
// TLuaButtonAction: a button's command that is a Lua function (a style's
// "command", or SetCommand). Running it hands the function and a message of
// kind kCommandOnly ("LuaAction:" and the button's name) to the window
// script, whose loop runs it inside the screen's coroutine; the global
// GetButtonName() answers the button's name meanwhile.
#include <memory>

#include "core/script/luafunction.h"
#include "core/widgets/button.h"

class TLuaButtonAction : public TButton::Action {
 public:
  explicit TLuaButtonAction(std::unique_ptr<TLuaFunction> function) : mFunction(std::move(function)) {}
  void Run(TButton* button) override;
  TLuaFunction* GetFunction() const { return mFunction.get(); }

  // The button hooks the window script installs: a style's "command"
  // function becomes the command; a closing button's name becomes
  // "gReturnValue".
  static std::unique_ptr<TButton::Action> ReadCommand(const TWindowStyle& style);
  static void SetReturnValue(const TString& buttonName);

 private:
  std::unique_ptr<TLuaFunction> mFunction;
};
