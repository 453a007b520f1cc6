#pragma once
// TLuaWindowStyle: a window's style read from its Lua description table. A key
// missing from the table is looked up in the global default style
// "gCurrentDefaultStyle", then along that table's "parent" links; the
// description's own "parent" field is not followed (a description that wants
// that answers through its metatable, which the lookup honours).
#include "core/script/luatable.h"
#include "core/windows/windowstyle.h"

class TLuaWindowStyle : public TWindowStyle {
 public:
  // The table is not owned and must outlive the style. L is the state of the
  // Lua call that reads the style (a thread of the table's state): lookups
  // are made on its stack, and a metamethod failing for want of memory or
  // stack, or past the time budget, raises that error in it rather than
  // giving nil (other failures give nil). Null: the table's own state, used
  // outside any Lua call, where every failure gives nil.
  explicit TLuaWindowStyle(const TLuaTable& table, lua_State* L = nullptr) : mTable(table), mCaller(L) {}

  TLuaTable* GetTable(const TString& key) const override;
  TLuaFunction* GetFunction(const TString& key) const override;

  const TLuaTable& GetStyleTable() const { return mTable; }

 protected:
  TStyleValue Find(const TString& key) const override;

 private:
  // Pushes the value found on the main thread's stack; false (nothing
  // pushed) when the style and its defaults lack the key.
  bool PushFound(lua_State* L, const TString& key) const;

  // The state lookups are made in; null when the table's state is closed.
  lua_State* LookupState() const;

  const TLuaTable& mTable;
  lua_State* mCaller;
};
