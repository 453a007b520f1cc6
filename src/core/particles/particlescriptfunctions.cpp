/*
 * Connects Lua effect scripts to TLuaParticleSystem. InstallParticleStateGlobals prepares a state,
 * and RegisterBoundFunctions then sets globals whose closures carry a binding number that Bound
 * looks up again on each use. A script's calls to node constructors go through the global
 * CreateValue, while Allocate hands out particle members as userdata that ReadParticleMember later
 * recognises by their metatable. Functions whose cost grows with their input charge that work to
 * the running script, and SetNumParticles also reserves memory before it allocates.
 */
#include "core/particles/particlescriptfunctions.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

#include "core/base/random.h"
#include "core/particles/luaparticlesystem.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"

// Generated at build time from particles.lua.
extern const char kParticleLibraryText[];
extern const size_t kParticleLibraryTextSize;

namespace {

// Registry keys of the members' own metatable, and of ParticleMemberMT.
const char kMemberMetatableKey = 0;
// The address is the registry key, not the character stored there, so no string or number key can
// collide with it.
const char kMemberTableKey = 0;

// What a member's metatable forwards to ParticleMemberMT. A script can write
// to that table, so "__gc" is not among them: its finalizer would run with
// hooks off, where it could neither be stopped nor fail or wait safely.
const char* const kForwardedEvents[] = {"__index", "__newindex", "__call", "__add", "__sub", "__mul",
                                        "__div",   "__mod",      "__pow",  "__unm", "__concat", "__len",
                                        "__eq",    "__lt",       "__le",   "__tostring"};

// A member's metamethod (upvalue 1 ParticleMemberMT, 2 the event): the
// handler the table holds for the event now, with the operands; as if there
// were no metamethod when it holds none.
int ForwardEvent(lua_State* L) {
  CheckScriptStack(L);
  const char* event = lua_tostring(L, lua_upvalueindex(2));
  lua_pushvalue(L, lua_upvalueindex(2));
  // The raw lookup ignores any metatable on ParticleMemberMT. It runs on every event, so a handler
  // added or replaced later also applies to members that already exist.
  lua_rawget(L, lua_upvalueindex(1));
  const bool index = std::strcmp(event, "__index") == 0, newIndex = std::strcmp(event, "__newindex") == 0;
  if (lua_isnil(L, -1)) {
    if (std::strcmp(event, "__tostring") == 0) {
      lua_pushfstring(L, "userdata: %p", lua_topointer(L, 1));
      return 1;
    }
    // Lua calls __eq only for two distinct userdata, since identical ones already compare equal,
    // so false here gives plain identity comparison.
    if (std::strcmp(event, "__eq") == 0) {
      lua_pushboolean(L, 0);
      return 1;
    }
    return luaL_error(L, "a particle member has no %s", event);
  }
  // A table as handler is indexed with the key, as Lua itself does for __index and __newindex; for
  // other events a table goes on to lua_call like any value.
  if (lua_istable(L, -1) && (index || newIndex)) {
    lua_pushvalue(L, 2);
    if (index) {
      lua_gettable(L, -2);
      return 1;
    }
    lua_pushvalue(L, 3);
    lua_settable(L, -3);
    return 0;
  }
  // The handler moves below the operands. For __add the stack holds two operands and the handler,
  // so lua_gettop is 3 and the call takes 2 arguments; afterwards only the results remain, and
  // their number is returned.
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// The map is built on first use, so it does not depend on static initialisation order. It does not
// own the systems: an entry must be removed before its system is destroyed, or FindByBinding
// returns a dangling pointer.
std::map<uint32_t, TLuaParticleSystem*>& Bindings() {
  static std::map<uint32_t, TLuaParticleSystem*> bindings;
  return bindings;
}

// The system of a bound function's upvalue; a Lua error when it is gone.
TLuaParticleSystem& Bound(lua_State* L) {
  auto binding = static_cast<uint32_t>(lua_tonumber(L, lua_upvalueindex(1)));
  TLuaParticleSystem* system = TLuaParticleSystem::FindByBinding(binding);
  if (!system) luaL_error(L, "the particle system of this function is gone");
  return *system;
}

// luaL_argerror does not return, so the caller gets a value only when TruncToInt accepted the
// number.
int32_t CheckInteger(lua_State* L, int index) {
  int32_t value = 0;
  if (!TruncToInt(luaL_checknumber(L, index), value)) luaL_argerror(L, index, "not an integer");
  return value;
}

int RandomRangeFunction(lua_State* L) {
  int32_t a = CheckInteger(L, 1), b = CheckInteger(L, 2);
  lua_pushinteger(L, TLuaParticleSystem::GetSharedRandom().NextInRange(a, b));
  return 1;
}

int RandomFloatFunction(lua_State* L) {
  lua_pushnumber(L, TLuaParticleSystem::GetSharedRandom().NextFloat());
  return 1;
}

// The text of a string argument, charged to the script run for its bytes.
TString ChargedText(lua_State* L, int index) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, index, &length);
  ChargeScriptWork(L, ScriptWorkOfBytes(length));
  return TString(text, static_cast<int>(std::min<size_t>(length, INT32_MAX)));
}

// Reads kCount floats from argument 2 onwards and leaves the rest at 0: with kCount 2, arguments 2
// and 3 give {x, y, 0, 0}.
template <int kCount>
int SetRendererOptionFunction(lua_State* L) {
  TLuaParticleSystem& system = Bound(L);
  TString name = ChargedText(L, 1);
  float values[4] = {0, 0, 0, 0};
  for (int i = 0; i < kCount; ++i) values[i] = NumberToFloat(luaL_checknumber(L, 2 + i));
  system.SetRendererOption(name, values);
  return 0;
}

// The bytes of that many particle records.
uint64_t RecordBytes(TLuaParticleSystem& system, int64_t count) {
  // Both factors are raised to at least 0 before the cast, because -1 as uint64_t would be an
  // enormous size. 100 records with a stride of 48 give 4800.
  return static_cast<uint64_t>(std::max<int64_t>(count, 0)) *
         static_cast<uint64_t>(std::max(system.GetCollection().GetStride(), 0));
}

// Every record is made anew and cleared.
int SetNumParticlesFunction(lua_State* L) {
  TLuaParticleSystem& system = Bound(L);
  // Read before the records are released, so an argument that is not a number raises its error
  // with the old particles still in place.
  const double n = luaL_checknumber(L, 1);
  // The old records go first; past the cap the call fails with none.
  system.ReleaseRecords();
  // The reservation has to precede SetNumParticles, and it counts the particles that would be kept
  // rather than the raw request. The work charge further down uses the capacity the collection
  // actually ended up with.
  ReserveScriptMemory(L, system.RecordBytes(TLuaParticleSystem::KeptParticleCount(n)));
  system.SetNumParticles(n);
  ChargeScriptWork(L, ScriptWorkOfBytes(RecordBytes(system, system.GetCollection().GetCapacity())));
  return 0;
}

int SetTextureFunction(lua_State* L) {
  TLuaParticleSystem& system = Bound(L);
  system.SetTexture(ChargedText(L, 1));
  return 0;
}

// Each particle made is cleared and run through the init stream.
int CreateParticlesFunction(lua_State* L) {
  TLuaParticleSystem& system = Bound(L);
  // The charge follows the change in the count, not the number asked for. Going from 10 to 14 with
  // a stride of 48 charges for 192 bytes plus 4, one for each particle's init run.
  const int32_t before = system.GetCollection().GetCount();
  system.CreateParticles(NumberToFloat(luaL_checknumber(L, 1)));
  const int64_t made = int64_t{system.GetCollection().GetCount()} - before;
  ChargeScriptWork(L, ScriptWorkOfBytes(RecordBytes(system, made)) + static_cast<uint64_t>(std::max<int64_t>(made, 0)));
  return 0;
}

int AllocateFunction(lua_State* L) {
  TLuaParticleSystem& system = Bound(L);
  uint32_t descriptor = 0;
  // Returning no values makes a failed allocation read as nil in the script.
  if (!system.Allocate(CheckInteger(L, 1), descriptor)) return 0;
  PushParticleMember(L, descriptor);
  return 1;
}

int CompileParamFunction(lua_State* L) {
  TLuaParticleSystem& system = Bound(L);
  // Drops extra arguments and turns a missing one into nil, so CompileParam finds its value at
  // index 1, which is also the top.
  lua_settop(L, 1);
  int width = system.CompileParam(L, 1);
  if (width < 0) return 0;
  lua_pushinteger(L, width);
  return 1;
}

// Splits a descriptor into signed offset and width: 0x0003000C gives 12 and 3, 0x0002FFFF gives -1
// and 2. It never calls Bound, so it still works once the system is gone.
int GetParticleMemberPartsFunction(lua_State* L) {
  uint32_t descriptor = 0;
  if (!ReadParticleMember(L, 1, descriptor)) luaL_argerror(L, 1, "not a particle member");
  lua_pushinteger(L, static_cast<int16_t>(descriptor & 0xFFFF));
  lua_pushinteger(L, static_cast<lua_Integer>(descriptor >> 16));
  return 2;
}

int GetParticleCountFunction(lua_State* L) {
  lua_pushinteger(L, Bound(L).GetCollection().GetCount());
  return 1;
}

int AccumulateInitStreamFunction(lua_State* L) {
  Bound(L).AccumulateInitStream();
  return 0;
}

int AccumulateAnimStreamFunction(lua_State* L) {
  Bound(L).AccumulateAnimStream();
  return 0;
}

int DoneFunction(lua_State* L) {
  Bound(L).SetDone();
  return 0;
}

void SetBound(lua_State* L, uint32_t binding, const char* name, lua_CFunction function) {
  lua_pushnumber(L, binding);
  lua_pushcclosure(L, function, 1);
  ProtectedSetField(L, LUA_GLOBALSINDEX, name);
}

// CreateValue is looked up at call time, so it need not exist when the constructor is registered.
// The charge is one unit per operand plus one: three operands cost 4.
int NodeConstructor(lua_State* L) {
  CheckScriptStack(L);
  int count = lua_gettop(L);
  ChargeScriptWork(L, static_cast<uint64_t>(count) + 1);
  lua_getglobal(L, "CreateValue");
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_createtable(L, count, 0);
  for (int i = 1; i <= count; ++i) {
    lua_pushvalue(L, i);
    lua_rawseti(L, -2, i);
  }
  lua_call(L, 2, 1);
  return 1;
}

}  // namespace

const TString& GetParticleLibrarySource() {
  static const TString text(kParticleLibraryText, static_cast<int>(kParticleLibraryTextSize));
  return text;
}

TLuaParticleSystem* TLuaParticleSystem::FindByBinding(uint32_t binding) {
  auto found = Bindings().find(binding);
  return found == Bindings().end() ? nullptr : found->second;
}

// Numbers count up from 1 and a freed one is not handed to the next system: after 1 and 2 are
// registered and 1 is removed, the next is 3. That keeps an old closure from reaching a newer
// system.
uint32_t RegisterParticleBinding(TLuaParticleSystem* system) {
  static uint32_t next = 0;
  uint32_t binding = ++next;
  Bindings()[binding] = system;
  return binding;
}

void UnregisterParticleBinding(uint32_t binding) { Bindings().erase(binding); }

// The range is tested first because casting a double beyond the float range is undefined in C++.
// 1e39 becomes INFINITY; NaN fails both comparisons and stays NaN.
float NumberToFloat(double value) {
  if (value > FLT_MAX) return INFINITY;
  if (value < -FLT_MAX) return -INFINITY;
  return static_cast<float>(value);
}

void InstallParticleStateGlobals(lua_State* L) {
  lua_newtable(L);
  int table = lua_gettop(L);
  lua_pushlightuserdata(L, const_cast<char*>(&kMemberTableKey));
  lua_pushvalue(L, table);
  lua_rawset(L, LUA_REGISTRYINDEX);
  // The members' metatable forwards to the table, and passes for it.
  lua_pushlightuserdata(L, const_cast<char*>(&kMemberMetatableKey));
  lua_createtable(L, 0, static_cast<int>(std::size(kForwardedEvents)) + 1);
  for (const char* event : kForwardedEvents) {
    // Each closure captures the table itself, so assigning another value to the global
    // ParticleMemberMT does not redirect existing members.
    lua_pushvalue(L, table);
    lua_pushstring(L, event);
    lua_pushcclosure(L, ForwardEvent, 2);
    lua_setfield(L, -2, event);
  }
  // Only the script's getmetatable honours this field; lua_getmetatable in ReadParticleMember
  // still sees the real metatable.
  lua_pushvalue(L, table);
  lua_setfield(L, -2, "__metatable");
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_setglobal(L, "ParticleMemberMT");
  lua_register(L, "RandomRange", RandomRangeFunction);
  lua_register(L, "RandomFloat", RandomFloatFunction);
}

// InstallParticleStateGlobals must have run on this state: without the registered metatable the
// value would have none, and ReadParticleMember would reject it.
void PushParticleMember(lua_State* L, uint32_t descriptor) {
  auto* block = static_cast<uint32_t*>(lua_newuserdata(L, sizeof(uint32_t)));
  *block = descriptor;
  lua_pushlightuserdata(L, const_cast<char*>(&kMemberMetatableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_setmetatable(L, -2);
}

bool ReadParticleMember(lua_State* L, int index, uint32_t& descriptor) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(uint32_t)) return false;
  if (!lua_getmetatable(L, index)) return false;
  lua_pushlightuserdata(L, const_cast<char*>(&kMemberMetatableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  bool member = lua_rawequal(L, -1, -2) != 0;
  // Restores the stack before lua_touserdata, so a negative index names the same slot again.
  lua_pop(L, 2);
  if (!member) return false;
  std::memcpy(&descriptor, lua_touserdata(L, index), sizeof descriptor);
  return true;
}

// Calling this again on a shared state replaces the globals, so they then act on the newest
// binding.
void RegisterBoundFunctions(lua_State* L, uint32_t binding) {
  SetBound(L, binding, "SetRendererOption1", SetRendererOptionFunction<1>);
  SetBound(L, binding, "SetRendererOption2", SetRendererOptionFunction<2>);
  SetBound(L, binding, "SetRendererOption3", SetRendererOptionFunction<3>);
  SetBound(L, binding, "SetRendererOption4", SetRendererOptionFunction<4>);
  SetBound(L, binding, "SetNumParticles", SetNumParticlesFunction);
  SetBound(L, binding, "_SetTexture", SetTextureFunction);
  SetBound(L, binding, "Allocate", AllocateFunction);
  SetBound(L, binding, "CompileParam", CompileParamFunction);
  SetBound(L, binding, "GetParticleMemberParts", GetParticleMemberPartsFunction);
  SetBound(L, binding, "GetParticleCount", GetParticleCountFunction);
  SetBound(L, binding, "AccumulateInitStream", AccumulateInitStreamFunction);
  SetBound(L, binding, "AccumulateAnimStream", AccumulateAnimStreamFunction);
  RebindUpdateFunctions(L, binding);
}

void RebindUpdateFunctions(lua_State* L, uint32_t binding) {
  SetBound(L, binding, "CreateParticles", CreateParticlesFunction);
  SetBound(L, binding, "Done", DoneFunction);
}

void RegisterNodeConstructor(lua_State* L, const TString& name) {
  lua_pushlstring(L, name.CStr(), static_cast<size_t>(name.ByteLength()));
  lua_pushcclosure(L, NodeConstructor, 1);
  ProtectedSetField(L, LUA_GLOBALSINDEX, name.CStr());
}
