#pragma once
// TLuaTable: a holder (TLuaObjectWrapper) of a Lua table with typed field
// access. Every accessor leaves the Lua stack as it found it; an absent or
// mistyped field gives the caller's default (or null for GetTable).
#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "core/script/luaobjectwrapper.h"

class TLuaTable : public TLuaObjectWrapper {
 public:
  // Anchors the table on the stack top of L and pops it.
  explicit TLuaTable(lua_State* L) : TLuaObjectWrapper(L) {}
  // Anchors the same table under the new holder's address.
  TLuaTable(const TLuaTable& other) : TLuaObjectWrapper(&other) {}

  // A copy of the value at that index of L's stack, queued for deletion at
  // the next flush of the script that owns the state (TScript): table
  // arguments of bound functions live until then. The state must belong to a
  // TScript.
  static TLuaTable* FromArgument(lua_State* L, int index);
  // Queues this holder in the deferred deletions of the state's script.
  void QueueDelete();

  // Push the field's value on the main thread's stack and answer true; when
  // it is nil (or the value held is no table), push nothing and answer false.
  bool PushField(const TString& key) const;
  bool PushField(double index) const;

  // The field as text (numbers in Lua's form), else the default.
  TString GetString(const TString& key, const TString& defaultValue) const;
  TString GetString(double index, const TString& defaultValue) const;
  // The field as a number (numeric strings convert), else the default.
  double GetNumber(const TString& key, double defaultValue) const;
  double GetNumber(double index, double defaultValue) const;
  // A new holder of the sub-table at that index (the caller owns it); null
  // when the field is absent or no table.
  TLuaTable* GetTable(double index) const;
  // The numbers 1 to 4 of the sub-table at that index, each defaulting to the
  // default's component; the whole default without such a sub-table.
  // Colours {red, green, blue, alpha} are read this way.
  TVec4 GetVec4(double index, const TVec4& defaultValue) const;

 private:
  // Pushes the field (with its metamethods) on the main thread; false and
  // nothing pushed when it is nil.
  bool PushFieldOf(lua_State* L, int tableIndex) const;
};
