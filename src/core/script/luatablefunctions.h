#pragma once
// The library functions that go over a table's slots or a call's values in
// one C call, for the engine's script states: the results and errors of the
// LuaJIT functions they replace, with the work they do charged to the script
// run (core/script/luastate.h).
//
// table.insert and table.sort count the slots they move and the comparisons
// they make: LuaJIT's insert shifts every slot between the table's end and
// the position given, however far below 1 that lies. unpack and select count
// the values they hand out. next, pairs (whose loops then go through next),
// table.maxn and table.foreach (a Lua function over next, as LuaJIT's is, so
// that its callback may yield) skip a table's cleared slots inside lua_next,
// which cannot count them: they charge that work by time
// (ChargeUncountedScriptWork), so a table of millions of cleared slots holds
// a loop of next to its budget like any other loop.
#include "core/script/luaapi.h"

// Sets insert, sort, maxn and foreach in the table at the index (the table
// library's).
void InstallTableFunctions(lua_State* L, int tableLibrary);
// Sets the globals next, pairs, unpack and select.
void InstallTraversalFunctions(lua_State* L);
