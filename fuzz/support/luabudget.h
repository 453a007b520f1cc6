#pragma once
// Bounds for Lua states while fuzzing: the engine's own memory cap and time
// budget (core/script/luastate.h), tightened so that hostile text that loops
// or hoards ends in a Lua error quickly.
#include "fuzz/support/heappeak.h"

// Sets the fuzzing bounds; call before each input.
void SetFuzzScriptLimits();
// The memory cap they set.
size_t FuzzScriptMemoryCap();

// What the engine may hold on the heap for an input's scripts once they have
// run: what its stores keep for them (within the scripts' cap; their own
// heaps are LuaJIT's, apart from it) and the windows they made. More is a
// hoard that escaped the cap: the input ends the run with a report. Nothing
// is checked where the heap is not measured (HeapPeak::Measuring).
void CheckScriptHoard(const HeapPeak& heap);
