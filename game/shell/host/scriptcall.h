#pragma once
// Values from game code reach the window manager's script through the Lua
// API, never pasted into Lua source: a name with a quote, a bracket or a line
// break arrives as the text it is and runs nothing.
//
// Calls run as a button command does: inside the script's waiting coroutine
// when there is one (so they may wait, as DisplayDialog does), else at once.
// They answer false when there is no script, and with a log line when there
// is no such function or the code does not compile; an error while the call runs is
// logged by the script (and, once the call is handed to the coroutine, not
// seen by the caller).
#include <cstdint>
#include <initializer_list>
#include <variant>

#include "core/base/tstring.h"

using TScriptValue = std::variant<bool, int32_t, TString>;

// Sets a global of the window script to a string; false without a script.
bool SetScriptGlobal(const char* name, const TString& value);
bool SetScriptGlobal(const char* name, int32_t value);

// Calls the global function of that name with the arguments.
bool CallScriptFunction(const char* name, std::initializer_list<TScriptValue> arguments = {});

// Runs fixed Lua code that takes the arguments as its "..."; chunkName names
// it in error messages.
bool RunScriptCode(const char* code, const char* chunkName, std::initializer_list<TScriptValue> arguments = {});
