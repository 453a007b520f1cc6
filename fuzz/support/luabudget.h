#pragma once
// Bounds for Lua states made while fuzzing: every state the engine makes
// (luaL_newstate) gets a memory cap and an instruction budget, so hostile
// text that loops or hoards ends in a Lua error like any other. Fuzz targets
// switch the JIT off ("nojit"), since compiled code runs no hooks.
#include <cstddef>

// Starts a fresh budget for the next input.
void ResetLuaBudget();
// The memory Lua states hold now, in bytes.
size_t LuaBytesInUse();
