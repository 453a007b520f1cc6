#pragma once
// The restricted library's C functions that can go over a script's data at
// length in one call (a string's bytes, a table's slots, the heap), where the
// time budget's hook never looks between instructions: each is charged to the
// script run for the work it does (ChargeScriptWork), so that a script that
// keeps them busy is stopped by its budget like a script's own loop.
//
// The pattern functions, next, pairs, unpack, select, table.insert, sort,
// maxn and foreach are the engine's own (core/script/luapatterns.h,
// core/script/luatablefunctions.h). string.rep, sub, byte, char, lower,
// upper, reverse and format, table.concat, tonumber, module, collectgarbage
// and print stay LuaJIT's, called through a Lua function that first charges
// what the call is about to do: a Lua tail call, so that their errors still
// name the script's line and the function as called; collectgarbage leaves
// the collector's pace as it is ("setpause", "setstepmul" change nothing).
// string.dump is charged after the call, for the bytes it wrote. The reader
// of load is charged for its pieces (core/script/lualibraries.cpp).
#include "core/script/luaapi.h"

// Chunk name of the charging functions, which a budget error skips when it
// names the script's line.
constexpr const char* kChargedLibraryChunk = "=(library)";

// Bounds the functions of the libraries opened in the state (see above).
void BoundLibraryWork(lua_State* L);
