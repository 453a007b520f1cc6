#pragma once
// The Lua side of the particle systems: the globals every particle state
// gets, member values, and the script functions bound to one system.
//
// Bound functions find their system through a binding number, not a pointer,
// so a function left behind in a shared state by a system that is gone is a
// Lua error rather than a call into freed memory.
#include <cstdint>

#include "core/base/tstring.h"
#include "core/script/luaapi.h"

class TLuaParticleSystem;

// The built-in chunk "particles.lua": the vocabulary of effect scripts.
const TString& GetParticleLibrarySource();

// A new binding number for the system, and its removal.
uint32_t RegisterParticleBinding(TLuaParticleSystem* system);
void UnregisterParticleBinding(uint32_t binding);

// ParticleMemberMT (kept in the registry as well, so the table members use
// cannot be swapped by a script), RandomRange and RandomFloat. A member's own
// metatable forwards every event but "__gc" to ParticleMemberMT, and
// getmetatable gives that table.
void InstallParticleStateGlobals(lua_State* L);
// Pushes a member value: a 4-byte userdata holding the descriptor.
void PushParticleMember(lua_State* L, uint32_t descriptor);
// The descriptor of the member value at the index; false for anything else.
bool ReadParticleMember(lua_State* L, int index, uint32_t& descriptor);

// Sets the globals of the functions bound to a system.
void RegisterBoundFunctions(lua_State* L, uint32_t binding);
// Rebinds CreateParticles and Done only (shared-script mode's Update).
void RebindUpdateFunctions(lua_State* L, uint32_t binding);
// A global function that builds a value of the node type: name(...) gives
// CreateValue(name, {...}).
void RegisterNodeConstructor(lua_State* L, const TString& name);

// A Lua number as a float: values past the float range become infinite.
float NumberToFloat(double value);
