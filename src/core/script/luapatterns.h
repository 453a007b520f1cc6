#pragma once
// string.find, string.match, string.gmatch and string.gsub for the engine's
// script states: Lua 5.1's patterns with the results, captures and error
// messages of the LuaJIT library they replace, on a matcher of our own that
// counts its steps. A match runs inside one C call, where the time budget's
// hook never looks; here every step is charged to the script run
// (ChargeScriptWork), so a match that would run past the budget fails with
// the budget's error like a script's own loop.
//
// A fixed string (the plain flag, or a pattern without special characters)
// is searched for in linear time.
#include "core/script/luaapi.h"

// Sets find, match, gmatch and gsub in the table at the index (the string
// library's table).
void InstallPatternFunctions(lua_State* L, int stringTable);
