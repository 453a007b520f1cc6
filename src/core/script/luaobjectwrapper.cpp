/*
 * Keeps Lua values alive in the registry under their holder's address, and lets holders learn that
 * their state has closed. NoteLuaStateOpen files a shared flag under the main thread and stores
 * that thread in the registry, where GetMainLuaState finds it from any coroutine. A holder takes
 * its share of the flag when it is made; NoteLuaStateClosed turns the flag false, and GetLuaState
 * then gives null.
 */
#include "core/script/luaobjectwrapper.h"

#include <map>

namespace {

// Registry key under which a noted state keeps its main thread.
const char kMainThreadKey = 0;

// The open flag of every noted state, by its main thread. Main thread only,
// like all Lua work.
std::map<lua_State*, std::shared_ptr<bool>>& OpenStates() {
  static auto* states = new std::map<lua_State*, std::shared_ptr<bool>>;
  return *states;
}

std::shared_ptr<const bool> OpenFlagOf(lua_State* main) {
  auto found = OpenStates().find(main);
  return found == OpenStates().end() ? nullptr : found->second;
}

}  // namespace

void NoteLuaStateOpen(lua_State* L) {
  OpenStates()[L] = std::make_shared<bool>(true);
  lua_pushlightuserdata(L, const_cast<char*>(&kMainThreadKey));
  lua_pushlightuserdata(L, L);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void NoteLuaStateClosed(lua_State* L) {
  auto found = OpenStates().find(L);
  if (found == OpenStates().end()) return;
  *found->second = false;
  // This drops only the map's share. Holders keep the old flag, so a new state at the same address
  // cannot make them look open again.
  OpenStates().erase(found);
}

lua_State* GetMainLuaState(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kMainThreadKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  lua_State* main = static_cast<lua_State*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return main ? main : L;
}

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L) : mState(GetMainLuaState(L)), mOpen(OpenFlagOf(mState)) {
  lua_pushlightuserdata(L, this);
  // lua_rawset wants the key below the value, so the address moves under the value the caller
  // pushed.
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::TLuaObjectWrapper(const TLuaObjectWrapper* other) : mState(other->mState), mOpen(other->mOpen) {
  if (!GetLuaState()) return;
  lua_pushlightuserdata(mState, this);
  other->Push(mState);
  lua_rawset(mState, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::~TLuaObjectWrapper() {
  if (!GetLuaState()) return;
  lua_pushlightuserdata(mState, this);
  lua_pushnil(mState);
  lua_rawset(mState, LUA_REGISTRYINDEX);
}

lua_State* TLuaObjectWrapper::GetLuaState() const { return !mOpen || *mOpen ? mState : nullptr; }

void TLuaObjectWrapper::Push(lua_State* L) const {
  lua_State* target = L ? L : mState;
  if (!GetLuaState()) {
    if (target && L) lua_pushnil(target);
    return;
  }
  lua_pushlightuserdata(target, const_cast<TLuaObjectWrapper*>(this));
  lua_rawget(target, LUA_REGISTRYINDEX);
}
