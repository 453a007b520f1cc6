// The time budget holds however a script catches its error, and the C work of
// library functions over tables, of varargs and of reader-fed chunks counts
// against it like the script's own instructions.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "core/script/luastate.h"
#include "core/script/script.h"
#include "referencelua.h"
#include "scripttestkit.h"
#include "support/logcapture.h"

namespace {

using namespace std::chrono_literals;

TEST(LuaBudget, TheReplacedFunctionsKeepLuaJitsResultsAndErrors) {
  ReferenceLua lua;
  const std::vector<std::string> calls = {
      // next and pairs, in LuaJIT's order, and the loops over them.
      R"~(next({}))~", R"~(next({1}))~", R"~(next({a = 1}))~", R"~(next({1, 2}, 1))~", R"~(next({1, 2}, 2))~",
      R"~(next({}, "x"))~", R"~(next({1}, 2))~", R"~(next())~", R"~(next(nil))~", R"~(next("s"))~",
      // (Texts hash with a seed of each state: their order is the state's own.)
      R"~(Collect(next, {1, 2, [0] = 5, [-1] = 6, [2.5] = 7, [100] = 8, [true] = 9}))~",
      R"~(Collect(pairs({5, 6, [-7] = 7, [2.5] = 8})))~", R"~(Collect(pairs({a = 1})))~",
      R"~(select("#", pairs({}, 1)))~", R"~(pairs())~", R"~(pairs(nil))~", R"~(pairs(1))~", R"~(pairs(nil, 1))~",
      R"~((function() local out = {} for k, v in pairs({1, 2, [-3] = 3, [4.5] = 4}) do out[#out + 1] = k .. "=" .. v end
            return table.concat(out, " ") end)())~",
      R"~((function() local t, seen = {1, 2, 3, a = 1, b = 2}, 0 for k in pairs(t) do t[k] = nil seen = seen + 1 end
            return seen, next(t) end)())~",
      // unpack.
      R"~(unpack({1, 2, 3}))~", R"~(unpack({1, 2, 3}, 2))~", R"~(unpack({1, 2, 3}, 2, 5))~", R"~(unpack({1, nil, 3}))~",
      R"~(unpack({1, 2, 3}, nil, 2))~", R"~(unpack({1, 2}, 1.9))~", R"~(unpack({1, 2, 3}, "2", "3"))~",
      R"~(unpack({}, 3, 1))~", R"~(select("#", unpack({}, 1, 8000)))~", R"~(unpack({}, 1, 8001))~",
      R"~(unpack({}, -2^31, 2^31 - 1))~", R"~(unpack({}, 2^31 - 1, 2^31 - 1))~", R"~(unpack({}, 2^40))~",
      R"~(unpack({1}, 0/0))~", R"~(unpack())~", R"~(unpack({}, "x"))~", R"~(unpack({}, 1, {}))~",
      // select.
      R"~(select("#"))~", R"~(select("#", 1, nil))~", R"~(select(2, "a", "b", "c"))~", R"~(select(-1, "a", "b"))~",
      R"~(select(-2, "a", "b"))~", R"~(select(-3, "a", "b"))~", R"~(select(0, "a"))~", R"~(select(5, "a"))~",
      R"~(select("2", "a", "b"))~", R"~(select("#x", 1))~", R"~(select("", 1))~", R"~(select())~", R"~(select({}))~",
      R"~(select(2^40, 1))~", R"~(select(1.5, "a", "b"))~", R"~(select(-2^31, 1))~",
      // One past the last value, and one past the arguments.
      R"~(select(2, "a"))~", R"~(select(3, "a"))~", R"~(select(1))~", R"~(select(2))~",
      // table.maxn and table.foreach.
      R"~(table.maxn({}))~", R"~(table.maxn({1, 2, nil, 4}))~", R"~(table.maxn({[1.5] = 1, [-3] = 2}))~",
      R"~(table.maxn({[-3] = 1}))~", R"~(table.maxn({[0] = 1}))~", R"~(table.maxn({[2^40] = 1, 5}))~",
      R"~(table.maxn({x = 1, [1/0] = 2}))~", R"~(table.maxn())~", R"~(table.maxn(5))~",
      R"~((function() local seen = {} local r = table.foreach({1, 2, [-3] = 3}, function(k, v) seen[#seen + 1] = k .. v end)
            return r, table.concat(seen, " ") end)())~",
      R"~(table.foreach({1, 2, 3}, function(k, v) if v == 2 then return "two", "ignored" end end))~",
      R"~(table.foreach({1, 2}, function(k, v) return false end))~", R"~(table.foreach())~", R"~(table.foreach({}))~",
      R"~(table.foreach({}, 1))~", R"~(table.foreach({1}, function() error("inside") end))~",
      R"~((function() local f = table.foreach return f(1, print) end)())~", R"~(table:foreach())~",
      R"~(table.foreach(nil, nil))~",
      R"~((function() local function f() table.foreach({1}, f) end f() end)())~",
      // The callback may yield, and takes what the resume hands it.
      R"~((function() local co = coroutine.wrap(function() return table.foreach({1, 2}, function(k) coroutine.yield(k) end) end)
            return co(), co(), co() end)())~",
      R"~((function() local co = coroutine.wrap(function() return table.foreach({5}, function(k, v) return coroutine.yield(v) end) end)
            return co(), co("back") end)())~",
      // string.byte, char and dump.
      R"~(string.byte("abc"))~", R"~(("abc"):byte(1, -1))~", R"~(("abc"):byte(-1))~", R"~(("abc"):byte(10))~",
      R"~(("abc"):byte(0, 2))~", R"~(("abc"):byte(2, 1))~", R"~(("abc"):byte("2"))~", R"~(string.byte())~",
      R"~(string.byte("abc", {}))~", R"~(("x"):rep(8001):byte(1, -1))~", R"~(select("#", ("x"):rep(8000):byte(1, -1)))~",
      R"~(string.char(72, 105))~", R"~(string.char())~", R"~(string.char(256))~", R"~(string.char("65"))~",
      R"~(string.char({}))~", R"~(string.char(65.7))~", R"~(string.dump(function(a) return a + 1 end))~",
      R"~(string.dump(function(a) return a + 1 end, true))~", R"~(string.dump(rawget))~", R"~(string.dump())~",
      R"~(string.dump(1))~",
      // load with a reader: its pieces, its end, its errors.
      R"~((function() local parts, i = {"return ", 12, " + ", "3"}, 0
            return load(function() i = i + 1 return parts[i] end)() end)())~",
      R"~((function() local parts, i = {"return 1", "", "+ 1"}, 0
            return load(function() i = i + 1 return parts[i] end)() end)())~",
      R"~(load(function() return {} end))~", R"~(load(function() error("oops") end))~",
      R"~(select(2, load(function() error({}) end)) ~= nil)~",
      R"~((function() local done return load(function() if not done then done = true return "x = " end end) end)())~",
      R"~((function() local done return load(function() if not done then done = true return "x = " end end, "=named")
            end)())~",
      R"~(load(coroutine.wrap(function() coroutine.yield("return 7") end))())~", R"~(load())~", R"~(load(1))~",
      R"~(load(nil, "x"))~", R"~(load({}))~",
  };
  for (const std::string& call : calls) EXPECT_EQ(lua.Engine(call), lua.Reference(call)) << call;
}

TEST(LuaBudget, ChargedModuleAndRequireWorkAsBefore) {
  LogCapture log;
  TScript script;
  lua_State* L = script.GetOwnState();
  // module sets the environment of its caller, through the charging call.
  ASSERT_EQ(script.DoLuaString("module('budget.inner', package.seeall) value = 5"), 0) << log.Text();
  EXPECT_EQ(LuaEval(L, "budget.inner.value"), "5");
  EXPECT_EQ(LuaEval(L, "value"), "nil");
  // require names each file it tried, "?" made the name with "." as "/".
  ASSERT_EQ(script.DoLuaString("package.path = 'a/?.lua;;b/?/?.x' "
                               "ok, message = pcall(require, 'm.n')"),
            0);
  EXPECT_EQ(LuaEval(L, "message"), "module 'm.n' not found:\n\tno field package.preload['m.n']"
                                   "\n\tno file 'a/m/n.lua'\n\tno file 'b/m/n/m/n.x'");
}

// A name longer than any file's is not built, however long the template and
// the module name make it: the search lists it once as not tried, logs it,
// and goes on with the templates after it.
TEST(LuaBudget, RequireTriesNoNameLongerThanAnyFile) {
  struct Case {
    const char* what;
    std::string path, module, tried;
  };
  const std::string x32(32, 'x'), marks32(32, '?');
  const std::string refused = "\n\tnot tried: a file name over 1024 bytes";
  const std::vector<Case> cases = {
      {"a name of the longest length", marks32, x32, "\n\tno file '" + std::string(1024, 'x') + "'"},
      {"one byte longer", "y" + marks32, x32, refused},
      {"a long template with no mark", std::string(1100, 'a'), "m", refused},
      {"a long module under a template with no mark", "lib.lua", std::string(2000, 'x'), "\n\tno file 'lib.lua'"},
      {"noted once, between names tried",
       "a/?.lua;" + std::string(1100, '?') + ";" + std::string(1100, '?') + ";b/?.lua", "m",
       "\n\tno file 'a/m.lua'" + refused + "\n\tno file 'b/m.lua'"},
      // A megabyte of marks, each a 2 KB name: gigabytes if it were built.
      {"a template of a megabyte of marks", std::string(size_t{1} << 20, '?'), std::string(2048, 'x'), refused},
  };
  for (const Case& c : cases) {
    LogCapture log;
    TScript script;
    lua_State* L = script.GetOwnState();
    lua_pushlstring(L, c.path.data(), c.path.size());
    lua_setglobal(L, "searched");
    lua_pushlstring(L, c.module.data(), c.module.size());
    lua_setglobal(L, "name");
    ASSERT_EQ(script.DoLuaString("package.path = searched ok, message = pcall(require, name)"), 0) << c.what;
    EXPECT_EQ(LuaEval(L, "message"),
              "module '" + c.module + "' not found:\n\tno field package.preload['" + c.module + "']" + c.tried)
        << c.what;
    EXPECT_EQ(log.Count("require: a file name over 1024 bytes from package.path not tried"),
              c.tried.find(refused) != std::string::npos ? 1 : 0)
        << c.what;
  }
}

// A script thread that catches the budget's error and returns at once ends
// with the budget's error all the same, as a string run does.
TEST(LuaBudget, AScriptThreadReturningACaughtBudgetErrorEndsWithIt) {
  LogCapture log;
  TScript script;
  ASSERT_EQ(script.DoLuaString("return function() coroutine.yield() return pcall(function() while true do end end) end"),
            0);
  ASSERT_TRUE(script.IsSuspended());
  SetScriptLimits(0ms, size_t{96} << 20);
  EXPECT_GT(script.Resume(0), 1);
  ResetScriptLimits();
  EXPECT_EQ(script.GetChild(), nullptr);
  const std::string text = log.Text();
  EXPECT_NE(text.find("without giving control back"), std::string::npos) << text;
  EXPECT_NE(text.find("\twhen resuming a script thread"), std::string::npos) << text;
}

// A script that does a lot of C work in few instructions, or catches the
// budget's error and goes on. Setup runs first under the ordinary bounds;
// then the body runs with no budget at all, so that the first look at the
// clock stops it: the body counts its rounds in n and stops after kRounds of
// them, which it reaches only when that look never comes. So the case fails
// at once, never by a hang, when the work is not charged.
struct CaughtCase {
  const char* what;
  const char* setup;
  const char* body;
};

void PrintTo(const CaughtCase& c, std::ostream* out) { *out << c.what; }

constexpr int kRounds = 100;

// The lines of the log that report a run's error (the script's "_ALERT").
std::vector<std::string> RunErrors(const std::string& log) {
  std::vector<std::string> lines;
  const std::string mark = ": Lua error: ";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
    lines.push_back(log.substr(at + mark.size(), log.find('\n', at) - at - mark.size()));
  return lines;
}

class BudgetTest : public ::testing::TestWithParam<CaughtCase> {
 protected:
  void TearDown() override { ResetScriptLimits(); }

  LogCapture log;
  TScript script;
};

TEST_P(BudgetTest, TheFirstLookAtTheClockEndsTheRunWithTheBudgetsError) {
  SetScriptLimits(5000ms, size_t{96} << 20);
  ASSERT_EQ(script.DoLuaString(GetParam().setup), 0) << log.Text();
  ASSERT_EQ(script.DoLuaString("n = 0 kRounds = " + std::to_string(kRounds)), 0);
  SetScriptLimits(0ms, size_t{96} << 20);
  EXPECT_NE(script.DoLuaString(GetParam().body), 0);
  const std::string rounds = LuaEval(script.GetOwnState(), "n");
  EXPECT_LT(std::stoi(rounds), kRounds);
  EXPECT_EQ(log.Count("Stopped a script: script ran for more than 0 s without giving control back"), 1)
      << log.Text();
  // The run ended with the budget's error, and with no other.
  const std::vector<std::string> errors = RunErrors(log.Text());
  ASSERT_EQ(errors.size(), 1u) << log.Text();
  EXPECT_NE(errors[0].find("without giving control back"), std::string::npos) << errors[0];
  // The next run is held to the budget as before, and without one goes on.
  EXPECT_NE(script.DoLuaString("for i = 1, 10000000 do end"), 0);
  ResetScriptLimits();
  EXPECT_EQ(script.DoLuaString("after = 1 for i = 1, 100000 do after = after + 1 end"), 0) << log.Text();
}

// Tables of millions of cleared slots, in the array part and in the hash
// part, and a list as long as unpack allows.
constexpr const char* kClearedArray = "t = {} for i = 1, 2^22 do t[i] = true end for i = 1, 2^22 do t[i] = nil end";
constexpr const char* kClearedHash = "t = {} for i = 1, 2^20 do t[-i] = true end for i = 1, 2^20 do t[-i] = nil end";
constexpr const char* kLongList = "t = {} for i = 1, 7999 do t[i] = 65 end";

INSTANTIATE_TEST_SUITE_P(
    Cases, BudgetTest,
    ::testing::Values(
        // Caught and carried on.
        CaughtCase{"pcall", "", "pcall(function() while true do end end) while n < kRounds do n = n + 1 end"},
        CaughtCase{"xpcall", "",
                   "xpcall(function() while true do end end, function(e) return e end) "
                   "while n < kRounds do n = n + 1 end"},
        CaughtCase{"a coroutine", "",
                   "coroutine.resume(coroutine.create(function() while true do end end)) "
                   "while n < kRounds do n = n + 1 end"},
        CaughtCase{"a wrapped coroutine", "",
                   "pcall(coroutine.wrap(function() while true do end end)) while n < kRounds do n = n + 1 end"},
        CaughtCase{"pcall in a tail call", "", "return pcall(function() while true do end end)"},
        CaughtCase{"a coroutine in a tail call", "",
                   "return coroutine.resume(coroutine.create(function() while true do end end))"},
        CaughtCase{"a reader", "", "load(function() while true do end end) while n < kRounds do n = n + 1 end"},
        // What the parser read before the budget ran out is no chunk.
        CaughtCase{"a reader in a tail call", "", "return load(function() while true do end end)"},
        CaughtCase{"a reader that catches", "",
                   "load(function() pcall(function() while true do end end) return nil end) "
                   "while n < kRounds do n = n + 1 end"},
        CaughtCase{"a reader resuming a coroutine", "",
                   "load(function() coroutine.resume(coroutine.create(function() while true do end end)) end) "
                   "while n < kRounds do n = n + 1 end"},
        // A long piece, again and again, of a comment that never ends.
        CaughtCase{"reader-fed pieces", "piece = ('x'):rep(2^23)",
                   "load(function() n = n + 1 if n == 1 then return '--' end if n < kRounds then return piece end end)"},
        // C work over tables and values.
        CaughtCase{"next over a cleared array", kClearedArray, "while n < kRounds do next(t) n = n + 1 end"},
        CaughtCase{"next over a cleared hash", kClearedHash, "while n < kRounds do next(t) n = n + 1 end"},
        CaughtCase{"pairs over a cleared hash", kClearedHash,
                   "while n < kRounds do for k in pairs(t) do end n = n + 1 end"},
        CaughtCase{"table.foreach over a cleared hash", kClearedHash,
                   "while n < kRounds do table.foreach(t, print) n = n + 1 end"},
        CaughtCase{"table.maxn over a cleared array", kClearedArray, "while n < kRounds do table.maxn(t) n = n + 1 end"},
        CaughtCase{"unpack", kLongList, "while n < kRounds do unpack(t) n = n + 1 end"},
        CaughtCase{"select", kLongList,
                   "local function f(...) while n < kRounds do select(2, ...) n = n + 1 end end f(unpack(t))"},
        CaughtCase{"string.byte", "s = ('x'):rep(7999)", "while n < kRounds do s:byte(1, -1) n = n + 1 end"},
        CaughtCase{"string.char", kLongList,
                   "local function f(...) while n < kRounds do string.char(...) n = n + 1 end end f(unpack(t))"},
        CaughtCase{"toparams", kLongList, "while n < kRounds do toparams(t) n = n + 1 end"},
        // A function of a 1.5 MB chunk, written out again and again.
        CaughtCase{"string.dump", "f = assert(load(('a = 1 '):rep(2^18)))",
                   "while n < kRounds do string.dump(f) n = n + 1 end"},
        // A name of 65537 parts, each a table to look up.
        CaughtCase{"module", "name = ('a.'):rep(2^16) .. 'a'",
                   "local g = _G while g.n < g.kRounds do g.module(g.name) g.n = g.n + 1 end"},
        // Searched for under many templates, and under a long one.
        CaughtCase{"require with many templates", "package.path = ('?;'):rep(2^14)",
                   "while n < kRounds do pcall(require, 'x') n = n + 1 end"},
        CaughtCase{"require with empty templates", "package.path = (';'):rep(2^20)",
                   "while n < kRounds do pcall(require, 'x') n = n + 1 end"},
        CaughtCase{"require with a long template", "package.path = ('?'):rep(2^16)",
                   "while n < kRounds do pcall(require, ('x'):rep(32)) n = n + 1 end"}),
    [](const ::testing::TestParamInfo<CaughtCase>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
