#pragma once
// The Lua library that the engine's script states get: the standard libraries
// a state asks for, restricted so that scripts from data can neither load
// native code nor byte code, nor read files outside the data.
//
// OpenRestrictedLibraries opens base (with coroutine) and the chosen libraries
// in the order base, package, table, string, math, jit, and then:
// - dofile, loadfile and require's Lua-file searcher read engine files through
//   the file layer (so packages and path aliases work), as text chunks only,
//   and only names inside the data: no folder prefix ("user:", "::"), no
//   absolute path, no ".." component, and inside the allowed roots when a
//   state has any (SetScriptRoots);
// - load and loadstring accept text chunks only;
// - package.loadlib, package.cpath, package.searchpath and the C searchers
//   are gone; require searches package.preload, then package.path, whose
//   templates name data files ("?.lua;scripts/?.lua"), each template charged
//   to the run, empty ones too;
// - the ffi library is never opened, nor io, os and debug; newproxy (userdata
//   with finalizers) is gone, and so are the modules the openers preload
//   (package.preload starts empty);
// - the JIT compiler is off and stays off: jit.on does nothing, and
//   jit.attach is gone;
// - functions that call back into Lua from C with a large C frame (string.gsub,
//   string.format, print, coroutine.resume and coroutine.wrap) first check the
//   C stack, so runaway recursion through them is a Lua error, not a crash;
// - the C functions that can go over a script's data at length in one call
//   (patterns, string.rep, table.concat, table.sort ...) are charged to the
//   script run's time budget (core/script/luaworkbounds.h), and so are the
//   chunks load, loadstring, dofile, loadfile and require parse.
//
// Usable for any state: the window script's (base, package, table, string,
// jit), an asset list's, or a particle effect's (base and math, with require
// confined to its own folder).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/tstring.h"
#include "core/script/luaapi.h"

enum TLuaLibrary : uint32_t {
  kLuaPackage = 1u << 0,
  kLuaTable = 1u << 1,
  kLuaString = 1u << 2,
  kLuaMath = 1u << 3,
  kLuaJit = 1u << 4,
};

// The libraries of a script state: base, package, table, string and jit.
constexpr uint32_t kLuaScriptLibraries = kLuaPackage | kLuaTable | kLuaString | kLuaJit;

// Opens base and the libraries asked for (a mask of TLuaLibrary), restricted
// as above. Leaves the stack as it found it. Only for a state no script has
// run in yet: the openers write through whatever metamethods a script has
// set on the library tables, which could catch the unrestricted functions.
void OpenRestrictedLibraries(lua_State* L, uint32_t libraries);

// The folders (engine names such as "effects/") that dofile, loadfile and
// require of this state may read from; an empty list allows every data file.
// Kept in the state's registry, so scripts cannot change it.
void SetScriptRoots(lua_State* L, const std::vector<TString>& roots);

// Sets package.path, the templates require searches ("?.lua;scripts/?.lua"),
// through the API: the path is never pasted into Lua text.
void SetPackagePath(lua_State* L, const TString& path);

// Whether a script of this state may read the engine file of that name.
bool IsAllowedScriptName(lua_State* L, const TString& name);

// Loads an engine file as a text chunk named "@" + name and pushes the chunk
// function; on failure pushes an error message instead and answers non-zero
// (LUA_ERRFILE when the file is refused or missing, LUA_ERRSYNTAX for a
// syntax error or byte code).
int LoadScriptFile(lua_State* L, const TString& name);

// Loads text as a chunk (byte code is refused), pushing the function or an
// error message as luaL_loadbuffer does.
int LoadScriptText(lua_State* L, const char* text, size_t length, const char* chunkName);

// Raises a Lua error when the current C stack is nearly used up. Every C
// function that calls back into Lua and may be reached recursively calls it
// first.
void CheckScriptStack(lua_State* L);
