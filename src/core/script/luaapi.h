#pragma once
// The Lua 5.1 API of the LuaJIT the engine embeds, with the JIT controls.
#include <lua.hpp>
#include <luajit.h>
