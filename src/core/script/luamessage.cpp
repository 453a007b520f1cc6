#include "core/script/luamessage.h"

#include <cstring>

namespace LuaMessage {

const char* const kMetatableName = "qzMessageMetatable";

namespace {

TMessage** Slot(lua_State* L, int index) {
  return static_cast<TMessage**>(luaL_testudata(L, index, kMetatableName));
}

int Collect(lua_State* L) {
  if (TMessage** slot = Slot(L, 1)) {
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}

int Index(lua_State* L) {
  TMessage* message = ToMessage(L, 1);
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
  if (message && std::strcmp(key, "type") == 0)
    lua_pushnumber(L, message->GetKind());
  else if (message && std::strcmp(key, "name") == 0)
    lua_pushlstring(L, message->GetText().CStr(), static_cast<size_t>(message->GetText().ByteLength()));
  else
    lua_pushnil(L);
  return 1;
}

}  // namespace

void CreateMetatable(lua_State* L) {
  if (luaL_newmetatable(L, kMetatableName)) {
    lua_pushcfunction(L, Collect);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, Index);
    lua_setfield(L, -2, "__index");
    // Out of scripts' reach: a finalizer of theirs would run with hooks off,
    // and could neither fail nor wait safely.
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
  }
  lua_pop(L, 1);
}

void Push(lua_State* L, TMessage* message) {
  auto** slot = static_cast<TMessage**>(lua_newuserdata(L, sizeof(TMessage*)));
  *slot = message;
  CreateMetatable(L);
  luaL_getmetatable(L, kMetatableName);
  lua_setmetatable(L, -2);
}

TMessage* ToMessage(lua_State* L, int index) {
  TMessage** slot = Slot(L, index);
  return slot ? *slot : nullptr;
}

}  // namespace LuaMessage

TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L) : TMessage(kGeneric, TString()), mObject(L) {
  if (TMessage* message = GetLuaMessage()) {
    SetKind(message->GetKind());
    SetText(message->GetText());
    SetTarget(message->GetTarget());
  }
}

TMessage* TLuaMessageWrapper::GetLuaMessage() const {
  lua_State* L = mObject.GetLuaState();
  if (!L) return nullptr;
  mObject.Push(L);
  TMessage* message = LuaMessage::ToMessage(L, -1);
  lua_pop(L, 1);
  return message;
}
