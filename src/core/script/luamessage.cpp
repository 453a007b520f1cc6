#include "core/script/luamessage.h"

#include <cstring>

#include "core/script/luastate.h"

namespace LuaMessage {

const char* const kMetatableName = "qzMessageMetatable";

namespace {

// The object's block: the message, and the bytes it holds against the
// state's memory cap (its text, which lives outside the state's heap).
struct TSlot {
  TMessage* message;
  size_t held;
};

TSlot* Slot(lua_State* L, int index) { return static_cast<TSlot*>(luaL_testudata(L, index, kMetatableName)); }

size_t HeldBytes(const TMessage* message) {
  return sizeof(TMessage) + static_cast<size_t>(message->GetText().ByteLength());
}

int Collect(lua_State* L) {
  if (TSlot* slot = Slot(L, 1)) {
    ReleaseScriptMemory(L, slot->held);
    delete slot->message;
    *slot = TSlot{nullptr, 0};
  }
  return 0;
}

int Index(lua_State* L) {
  TMessage* message = ToMessage(L, 1);
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : "";
  if (message && std::strcmp(key, "type") == 0) {
    lua_pushnumber(L, message->GetKind());
  } else if (message && std::strcmp(key, "name") == 0) {
    const TString& text = message->GetText();
    ChargeScriptWork(L, ScriptWorkOfBytes(static_cast<uint64_t>(text.ByteLength())));
    lua_pushlstring(L, text.CStr(), static_cast<size_t>(text.ByteLength()));
  } else {
    lua_pushnil(L);
  }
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

namespace {

// A new object holding no message yet.
TSlot* NewSlot(lua_State* L) {
  auto* slot = static_cast<TSlot*>(lua_newuserdata(L, sizeof(TSlot)));
  *slot = TSlot{nullptr, 0};
  CreateMetatable(L);
  luaL_getmetatable(L, kMetatableName);
  lua_setmetatable(L, -2);
  return slot;
}

void Hold(lua_State* L, TSlot* slot, TMessage* message) {
  *slot = TSlot{message, message ? HeldBytes(message) : 0};
  HoldScriptMemory(L, slot->held);
}

}  // namespace

void Push(lua_State* L, TMessage* message) { Hold(L, NewSlot(L), message); }

int CreateNamed(lua_State* L, int32_t kind, const TString& text) {
  ReserveScriptMemory(L, sizeof(TMessage) + static_cast<size_t>(text.ByteLength()));
  // The object first: should it fail, no message is lost.
  TSlot* slot = NewSlot(L);
  Hold(L, slot, new TMessage(kind, text));
  return 1;
}

TMessage* ToMessage(lua_State* L, int index) {
  TSlot* slot = Slot(L, index);
  return slot ? slot->message : nullptr;
}

}  // namespace LuaMessage

TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L) : TMessage(kGeneric, TString()), mObject(L) {
  // The text is the object's, shared; the wrapper itself waits in the queue
  // on the script's behalf.
  HoldScriptMemory(L, sizeof *this);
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

TLuaMessageWrapper::~TLuaMessageWrapper() {
  if (lua_State* L = mObject.GetLuaState()) ReleaseScriptMemory(L, sizeof *this);
}
