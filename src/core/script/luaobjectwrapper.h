#pragma once
// TLuaObjectWrapper: keeps one Lua value alive for engine code by anchoring it
// in the state's registry under the holder's own address (so a holder must
// not move: allocate it on its own, or make it a member of an object that
// does not move). The anchor goes with the holder.
//
// Holders anchor through the state's main thread, never through the
// coroutine they were made on, so they stay usable after that coroutine ends.
// A holder that outlives its state (closed by TScript or CloseLuaState) does
// nothing: pushes give nil, the destructor touches nothing.
#include <memory>

#include "core/script/luaapi.h"

class TLuaObjectWrapper {
 public:
  // Anchors the value on the stack top of L (any thread of the state) and pops it.
  explicit TLuaObjectWrapper(lua_State* L);
  // Removes the anchor, so the value may be collected.
  virtual ~TLuaObjectWrapper();
  TLuaObjectWrapper(const TLuaObjectWrapper&) = delete;
  TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;

  // The main thread of the state the value lives in; null once it is closed.
  lua_State* GetLuaState() const;
  bool IsValid() const { return GetLuaState() != nullptr; }
  // Pushes the value on L's stack (a thread of the same state; the main
  // thread when null). Once the state is closed: nil on a given L, nothing
  // without one.
  void Push(lua_State* L = nullptr) const;

 protected:
  // For copies: anchors the value held by another holder.
  explicit TLuaObjectWrapper(const TLuaObjectWrapper* other);

 private:
  lua_State* mState;
  std::shared_ptr<const bool> mOpen;
};

// The life of a state as holders see it. A state made by the engine is noted
// open when it is made and closed just before lua_close; a state never noted
// counts as open for as long as its holders use it.
void NoteLuaStateOpen(lua_State* L);
void NoteLuaStateClosed(lua_State* L);
// The main thread of L's state, as noted when it was opened; L itself for a
// state never noted.
lua_State* GetMainLuaState(lua_State* L);
