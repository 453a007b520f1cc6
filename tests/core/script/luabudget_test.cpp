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
        CaughtCase{"require with a long template", "package.path = ('?'):rep(2^12)",
                   "while n < kRounds do pcall(require, ('x'):rep(32)) n = n + 1 end"}),
    [](const ::testing::TestParamInfo<CaughtCase>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
