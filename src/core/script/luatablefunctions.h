#pragma once
// table.insert and table.sort for the engine's script states:
// the results and errors of the LuaJIT library functions they replace, with
// the slots they go over and the comparisons they make charged to the script
// run (ChargeScriptWork). LuaJIT's insert shifts every slot between the
// table's end and the position given, however far below 1 that lies, in one
// C call; here that is held to the run's time budget like a script's loop.
#include "core/script/luaapi.h"

// Sets insert and sort in the table at the index (the table library's).
void InstallTableFunctions(lua_State* L, int tableLibrary);
