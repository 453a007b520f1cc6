// Holders of Lua values, functions bound to Lua, message objects and the
// Lua-backed window style.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "core/script/luabinding.h"
#include "core/script/luafunction.h"
#include "core/script/luamessage.h"
#include "core/script/luatable.h"
#include "core/script/luawindowstyle.h"
#include "core/script/script.h"
#include "scripttestkit.h"
#include "support/logcapture.h"

namespace {

class BindingTest : public ::testing::Test {
 protected:
  lua_State* L() { return script.GetOwnState(); }
  std::string Eval(const std::string& expression) { return LuaEval(L(), expression); }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void Run(const std::string& code) { ASSERT_EQ(script.DoLuaString(TString(code)), 0) << code; }
  // A holder of the value of a global.
  TLuaTable* TableOf(const char* global) {
    lua_getglobal(L(), global);
    // The holder takes the value off the stack, and the caller has to delete it.
    return new TLuaTable(L());
  }
  // Counts the registry's entries, so that a test can see holders come and go. Popping only the
  // value leaves the key that lua_next needs for its next step; the last call pushes nothing, so
  // the stack ends as it began.
  int RegistrySize() {
    int count = 0;
    lua_pushnil(L());
    while (lua_next(L(), LUA_REGISTRYINDEX)) {
      ++count;
      lua_pop(L(), 1);
    }
    return count;
  }

  // Declared before the script so that it is destroyed after it and is still there while the Lua
  // state closes.
  LogCapture log;
  TScript script;
};

struct Calls {
  std::string text;
  int number = 0;
  unsigned count = 0;
  bool flag = false;
  double real = 0;
  void Take(TString t, int n, bool f, double r, unsigned c) {
    text = std::string(t.View());
    number = n;
    flag = f;
    real = r;
    count = c;
  }
  TString Name() const { return TString("calls"); }
  // A function taking the state itself works on the raw stack and returns how many of the pushed
  // values are results. The first one is the number of arguments it was given.
  int Raw(lua_State* L) {
    lua_pushinteger(L, lua_gettop(L));
    lua_pushstring(L, "second");
    return 2;
  }
};

int Twice(int n) { return 2 * n; }
TMessage* MakeMessage(TString text) { return new TMessage(kUserMessageBase + 1, text); }
int gSeenKind = -1;
// Null is recorded as -2, so it can be told from -1, which means that no call has come yet.
void ReadMessage(TMessage* message) { gSeenKind = message ? message->GetKind() : -2; }
double gSum = 0;
void SumTable(TLuaTable* table) { gSum = table->GetNumber(1, 0) + table->GetNumber(2, 0); }

}  // namespace

TEST_F(BindingTest, HoldersAnchorTheirValueForTheirLifeOnly) {
  Run("t = setmetatable({1, 'two', x = 42, sub = {7, 8}, rgba = {0.5, 0.25}}, {__mode = 'k'}) "
      "weak = setmetatable({}, {__mode = 'v'})");
  int before = RegistrySize();
  // Each holder has a registry entry of its own, and so does a copy. Deleting the first therefore
  // takes nothing from the second.
  TLuaTable* table = TableOf("t");
  EXPECT_EQ(RegistrySize(), before + 1);
  TLuaTable* copy = new TLuaTable(*table);
  EXPECT_EQ(RegistrySize(), before + 2);
  // From here only the holders keep the table alive; the weak entry lets the test see when it is
  // collected.
  Run("weak[1] = t; t = nil");
  delete table;
  lua_gc(L(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(Eval("weak[1] ~= nil"), "true");  // the copy keeps it alive on its own
  EXPECT_EQ(Text(copy->GetString("x", "none")), "42");
  EXPECT_EQ(Text(copy->GetString(2, "none")), "two");
  EXPECT_EQ(Text(copy->GetString("missing", "none")), "none");
  EXPECT_EQ(copy->GetNumber("x", 0), 42);
  EXPECT_EQ(copy->GetNumber(2, -1), -1);
  // The array part has just two items, so index 5 is absent and the default comes back whole.
  TVec4 colour = copy->GetVec4(5, TVec4(9, 9, 9, 9));
  EXPECT_EQ(colour.x, 9);
  EXPECT_EQ(lua_gettop(L()), 0);
  delete copy;
  lua_gc(L(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(Eval("weak[1]"), "nil");
  EXPECT_EQ(RegistrySize(), before);
}

TEST_F(BindingTest, TableAccessorsConvertAndKeepTheStack) {
  Run("t = {3.5, 'seven', {1, 2}, {0.5, 0.25}, name = 'n', [10] = true}");
  TLuaTable* table = TableOf("t");
  EXPECT_EQ(Text(table->GetString(1, "")), "3.5");  // numbers in Lua's text form
  EXPECT_EQ(table->GetNumber(1, 0), 3.5);
  EXPECT_EQ(table->GetNumber("name", -1), -1);
  // Two components come from the table and the missing ones from the default: (0.5, 0.25, 1, 1).
  TVec4 pair = table->GetVec4(4, TVec4(1, 1, 1, 1));
  EXPECT_EQ(pair.x, 0.5f);
  EXPECT_EQ(pair.y, 0.25f);
  EXPECT_EQ(pair.z, 1.0f);
  EXPECT_EQ(pair.w, 1.0f);
  TLuaTable* sub = table->GetTable(3);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetNumber(2, 0), 2);
  EXPECT_EQ(table->GetTable(1), nullptr);
  // On success the value stays on the stack for the caller to pop; on failure nothing is left
  // there.
  EXPECT_TRUE(table->PushField(10));
  EXPECT_TRUE(lua_toboolean(L(), -1));
  lua_pop(L(), 1);
  EXPECT_FALSE(table->PushField("absent"));
  EXPECT_EQ(lua_gettop(L()), 0);
  delete sub;
  delete table;

  // A holder of something that is no table gives the defaults.
  lua_pushnumber(L(), 5);
  TLuaTable notTable(L());
  EXPECT_EQ(Text(notTable.GetString("x", "d")), "d");
  EXPECT_EQ(notTable.GetTable(1), nullptr);
}

TEST_F(BindingTest, AHolderOutlivingItsStateDoesNothing) {
  auto* other = new TScript;
  lua_State* state = other->GetOwnState();
  ASSERT_EQ(other->DoLuaString("t = {x = 1}"), 0);
  lua_getglobal(state, "t");
  TLuaTable table(state);
  lua_getglobal(state, "print");
  TLuaFunction function(state);
  EXPECT_TRUE(table.IsValid());
  // Closing the state comes before the holders' destructors run at the end of the test, so these
  // too have to cope with a state that is gone.
  delete other;
  EXPECT_FALSE(table.IsValid());
  EXPECT_EQ(table.GetNumber("x", -1), -1);
  EXPECT_EQ(function.GetLuaState(), nullptr);
}

TEST_F(BindingTest, BoundFunctionsConvertTheirArgumentsAndResults) {
  Calls calls;
  RegisterFunction(L(), "Take", &calls, &Calls::Take);
  RegisterFunction(L(), "Name", static_cast<const Calls*>(&calls), &Calls::Name);
  RegisterFunction(L(), "Raw", &calls, &Calls::Raw);
  RegisterFunction(L(), "Twice", &Twice);

  // Numbers become text and numeric text a number. Fractions are cut toward zero, 2.9 to 2, and a
  // negative value for an unsigned parameter gives 0.
  Run("Take(12, 2.9, 0, '1.5', -3.7)");
  EXPECT_EQ(calls.text, "12");
  EXPECT_EQ(calls.number, 2);
  EXPECT_TRUE(calls.flag);  // 0 is true in Lua
  EXPECT_EQ(calls.real, 1.5);
  EXPECT_EQ(calls.count, 0u);
  // Values that do not convert give an empty text or 0, nil gives false, and 1e12 is held at the
  // largest unsigned value.
  Run("Take({}, -2.9, nil, {}, 1e12)");
  EXPECT_EQ(calls.text, "");
  EXPECT_EQ(calls.number, -2);
  EXPECT_FALSE(calls.flag);
  EXPECT_EQ(calls.real, 0);
  EXPECT_EQ(calls.count, std::numeric_limits<unsigned>::max());
  Run("Take()");
  EXPECT_EQ(calls.text, "");
  EXPECT_EQ(calls.number, 0);
  // 0/0 is not a number and becomes 0; -1e300 is far below the unsigned range and is held at 0.
  Run("Take('x', 0/0, false, 1, -1e300)");
  EXPECT_EQ(calls.number, 0);
  EXPECT_EQ(calls.count, 0u);

  EXPECT_EQ(Eval("Twice(21)"), "42");
  EXPECT_EQ(Eval("Name()"), "calls");
  // Three arguments go in, but select counts the results, which are 3 and "second". The next line
  // sees the first of them.
  EXPECT_EQ(Eval("select('#', Raw(1, 2, 3))"), "2");
  EXPECT_EQ(Eval("Raw(1, 2, 3)"), "3");
  UnregisterFunction(L(), "Twice");
  EXPECT_EQ(Eval("Twice"), "nil");
}

TEST_F(BindingTest, TableArgumentsLiveUntilTheNextFlush) {
  RegisterFunction(L(), "SumTable", &SumTable);
  Run("SumTable({2, 3})");
  EXPECT_EQ(gSum, 5);
  // A plain number still arrives as a holder, whose lookups give the default: 0 + 0. The sum was 5
  // before, so 0 also proves that the function was called.
  Run("SumTable(7)");
  EXPECT_EQ(gSum, 0);
}

TEST_F(BindingTest, MessageObjects) {
  RegisterFunction(L(), "MakeMessage", &MakeMessage);
  RegisterFunction(L(), "ReadMessage", &ReadMessage);
  Run("m = MakeMessage('hello')");
  EXPECT_EQ(Eval("m.type"), std::to_string(kUserMessageBase + 1));
  EXPECT_EQ(Eval("m.name"), "hello");
  EXPECT_EQ(Eval("m.target"), "nil");
  EXPECT_EQ(Eval("m[1]"), "nil");
  Run("ReadMessage(m)");
  EXPECT_EQ(gSeenKind, kUserMessageBase + 1);
  // A userdata that is not a message object is not taken for one.
  lua_newuserdata(L(), sizeof(void*));
  lua_setglobal(L(), "foreign");
  Run("ReadMessage(foreign)");
  EXPECT_EQ(gSeenKind, -2);
  // Where the library has no io, an empty table is passed instead; neither is a message object.
  Run("ReadMessage(io and io.stdout or {})");
  EXPECT_EQ(gSeenKind, -2);

  // The wrapper copies the message and keeps the object alive.
  Run("weak = setmetatable({m}, {__mode = 'v'})");
  lua_getglobal(L(), "m");
  auto* wrapper = new TLuaMessageWrapper(L());
  // With the global gone, only the wrapper still holds the object.
  Run("m = nil");
  lua_gc(L(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(Eval("weak[1] ~= nil"), "true");
  EXPECT_EQ(wrapper->GetKind(), kUserMessageBase + 1);
  EXPECT_EQ(Text(wrapper->GetText()), "hello");
  EXPECT_TRUE(wrapper->IsKindOf(TMessage::ClassId()));
  ASSERT_NE(wrapper->GetLuaMessage(), nullptr);
  EXPECT_EQ(Text(wrapper->GetLuaMessage()->GetText()), "hello");
  delete wrapper;
  lua_gc(L(), LUA_GCCOLLECT, 0);
  EXPECT_EQ(Eval("weak[1]"), "nil");
}

TEST_F(BindingTest, LuaStyleLooksUpTheDefaultChain) {
  // The style's own table is asked first, then gCurrentDefaultStyle and its chain of parents. The
  // style's own parent is not followed, so w = 40 there still gives -1. An __index metamethod
  // counts as part of a table, and one that fails passes the search on to the default style. A
  // parent chain that loops back on itself ends with the caller's default.
  const struct {
    const char* setup;
    const char* key;
    int expected;
  } cases[] = {
      {"s = {x = 10}; gCurrentDefaultStyle = {x = 20, w = 100}", "x", 10},
      {"s = {x = 10}; gCurrentDefaultStyle = {x = 20, w = 100}", "w", 100},
      {"s = {}; gCurrentDefaultStyle = {parent = {h = 50}}", "h", 50},
      {"s = {parent = {w = 40}}; gCurrentDefaultStyle = {}", "w", -1},
      {"s = setmetatable({}, {__index = {w = 40}}); gCurrentDefaultStyle = {}", "w", 40},
      {"s = setmetatable({}, {__index = function() error('bad') end}); gCurrentDefaultStyle = {w = 3}", "w", 3},
      {"s = {}; local a = {}; a.parent = a; gCurrentDefaultStyle = a", "w", -1},
      {"s = {w = 2.9}", "w", 2},
      {"s = {w = -2.9}", "w", -2},
      {"s = {w = '0x10'}", "w", 16},
  };
  for (const auto& c : cases) {
    // The default style is cleared first because the last rows do not set one and would otherwise
    // see that of the row before.
    Run("gCurrentDefaultStyle = nil; " + std::string(c.setup));
    TLuaTable* table = TableOf("s");
    TLuaWindowStyle style(*table);
    EXPECT_EQ(style.GetInt(c.key, -1), c.expected) << c.setup << " " << c.key;
    EXPECT_EQ(lua_gettop(L()), 0);
    delete table;
  }

  Run("s = {fit = 'yes', one = 1, zero = 0, f = function() return 9 end, t = {1}, "
      "font = {'serif', 12, {1, 0.5, 0}}}; gCurrentDefaultStyle = {}");
  TLuaTable* table = TableOf("s");
  TLuaWindowStyle style(*table);
  // Text is no boolean: the result is false, not the caller's default of true, and a line is
  // logged.
  EXPECT_FALSE(style.GetBool("fit", true));
  EXPECT_EQ(log.Count("PopBool used on lua string yes"), 1);
  EXPECT_TRUE(style.GetBool("one", false));
  EXPECT_FALSE(style.GetBool("zero", true));
  EXPECT_EQ(Text(style.GetString("one", "")), "1");
  TLuaFunction* function = style.GetFunction("f");
  ASSERT_NE(function, nullptr);
  // Push puts the function on the stack, where lua_call replaces it with its one result, popped
  // below.
  function->Push(L());
  lua_call(L(), 0, 1);
  EXPECT_EQ(lua_tonumber(L(), -1), 9);
  lua_pop(L(), 1);
  TLuaTable* sub = style.GetTable("t");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetNumber(1, 0), 1);
  EXPECT_EQ(style.GetTable("missing"), nullptr);
  // Widgets read short lists through GetValue.
  TStyleValue font = style.GetValue("font");
  ASSERT_EQ(font.type, TStyleValue::kTable);
  ASSERT_EQ(font.items.size(), 3u);
  EXPECT_EQ(Text(font.items[0].text), "serif");
  EXPECT_EQ(font.items[1].number, 12);
  ASSERT_EQ(font.items[2].items.size(), 3u);
  EXPECT_EQ(font.items[2].items[1].number, 0.5);
  // A table that holds itself over and over is copied only so far in all.
  Run("s.loop = {} for i = 1, 300 do s.loop[i] = s.loop end");
  // Counts the items at every depth. The lambda calls itself through the captured reference, which
  // needs a variable of a named type, not auto.
  std::function<size_t(const TStyleValue&)> count = [&count](const TStyleValue& value) {
    size_t items = value.items.size();
    for (const TStyleValue& item : value.items) items += count(item);
    return items;
  };
  // The list has 300 entries, each the list itself, so a full copy would never end. The limit of
  // 256 covers all levels together, not each one.
  EXPECT_EQ(count(style.GetValue("loop")), 256u);
  // Tables and functions fetched from a style belong to the caller.
  delete sub;
  delete function;
  delete table;
}
