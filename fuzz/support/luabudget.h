#pragma once
// Bounds for Lua states while fuzzing: the engine's own memory cap and time
// budget (core/script/luastate.h), tightened so that hostile text that loops
// or hoards ends in a Lua error quickly.

// Sets the fuzzing bounds; call before each input.
void SetFuzzScriptLimits();
