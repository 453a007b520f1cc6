#pragma once
// Window messages in Lua. A Lua message object is a full userdata holding one
// TMessage pointer, with the registry's "qzMessageMetatable" as metatable:
// "__gc" deletes the message when the object is collected; "__index" answers
// "type" (the kind) and "name" (the text), and nil for every other key;
// getmetatable gives false. The Lua object owns its message.
//
// TLuaMessageWrapper carries a Lua message object through the window
// manager's queue: a copy of its kind, text and target, with the Lua object
// anchored so it lives as long as the wrapper. The wrapper counts against
// the state's memory cap as the object does.
#include "core/script/luaapi.h"
#include "core/script/luaobjectwrapper.h"
#include "core/windows/message.h"

namespace LuaMessage {

extern const char* const kMetatableName;

// Makes the metatable (when the registry lacks it).
void CreateMetatable(lua_State* L);
// Pushes a new object owning the message. Its text counts against the
// state's memory cap while the object lives (HoldScriptMemory).
void Push(lua_State* L, TMessage* message);
// For a function a script calls: pushes a new message of that kind and text,
// or fails with the memory cap's error when the text would pass the cap
// (ReserveScriptMemory). Answers 1.
int CreateNamed(lua_State* L, int32_t kind, const TString& text);
// The message of the object at the index; null for nil, for a userdata that
// is not a message object, and for anything else.
TMessage* ToMessage(lua_State* L, int index);

}  // namespace LuaMessage

class TLuaMessageWrapper : public TMessage {
 public:
  QZ_CLASS_IDENTITY(TLuaMessageWrapper, TMessage, &TLuaMessageWrapper::ClassId)

  // Takes the Lua message object on the stack top (popped into the anchor)
  // and copies kind, text and target of its message. A value that is no
  // message object is anchored too and copies nothing.
  explicit TLuaMessageWrapper(lua_State* L);
  ~TLuaMessageWrapper() override;

  // The message the Lua object holds (null once its state is closed).
  TMessage* GetLuaMessage() const;
  // Pushes the Lua object itself.
  void PushObject(lua_State* L) const { mObject.Push(L); }

 private:
  TLuaObjectWrapper mObject;
};
