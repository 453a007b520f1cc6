// The library functions that can go over a script's data at length in one
// call are held to the script run's time budget, and still give LuaJIT's
// results and errors.
#include "core/script/luaworkbounds.h"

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
#include "support/cpuwatchdog.h"
#include "support/logcapture.h"

namespace {

using namespace std::chrono_literals;

// Each expression runs in two Lua states, and the texts that come back are compared. ReferenceLua
// wraps the expression in pcall, so an error becomes part of the text and is held to LuaJIT's
// wording and position just as a result is.
TEST(LuaWorkBounds, TheLibraryKeepsLuaJitsResultsAndErrors) {
  ReferenceLua lua;
  // Show writes a table without a field n as the bare word "table", so a case that changes a table
  // passes it through Keys to make its contents count. Keys sorts by the keys' text: after an
  // insert at 10 into {1, 2, 3}, the order is 1, 10, 2, 3. Memory use differs between the states,
  // so "count" is compared with 0 instead of being shown.
  const std::vector<std::string> calls = {
      // table.insert: at the end, inside, far past the end, below 1, and wrongly.
      R"~(Keys((function() local t = {1, 2, 3} table.insert(t, "x") return t end)()))~",
      R"~(Keys((function() local t = {1, 2, 3} table.insert(t, 2, "x") return t end)()))~",
      R"~(Keys((function() local t = {1, 2, 3} table.insert(t, 10, "x") return t end)()))~",
      R"~(Keys((function() local t = {1, 2, 3} table.insert(t, -3, "x") return t end)()))~",
      R"~(Keys((function() local t = {1, 2, nil, 4} table.insert(t, 1, "x") return t end)()))~",
      R"~(Keys((function() local t = {1, 2} table.insert(t, "1", "x") return t end)()))~",
      R"~(Keys((function() local t = {1, 2} table.insert(t, 2^31 - 1, "x") return t end)()))~",
      R"~(table.insert({}, 1, 2, 3))~", R"~(table.insert({}))~", R"~(table.insert(nil, 1))~",
      R"~(table.insert({}, {}, 1))~",
      // table.sort: numbers, texts, an order function, mixed values, bad arguments.
      R"~(Keys((function() local t = {5, 3, 9, 1, 3, 7, 2, 8, 6, 4, 0, 5} table.sort(t) return t end)()))~",
      R"~(Keys((function() local t = {"pear", "fig", "apple", "fig", "kiwi"} table.sort(t) return t end)()))~",
      R"~(Keys((function() local t = {5, 3, 9, 1, 3, 7} table.sort(t, function(a, b) return a > b end) return t end)()))~",
      R"~(table.sort({3, "x", 1}))~", R"~(table.sort({{}, {}}))~", R"~(table.sort({1, 2}, 3))~", R"~(table.sort(7))~",
      R"~(table.sort({5, 1, 4, 2, 3, 9, 8, 7, 6}, function() return true end))~",
      R"~(table.sort({5, 1, 4, 2, 3, 9, 8, 7, 6}, function(a, b) return a <= b end))~",
      R"~(Keys((function() local t = {3, 1, 2} table.sort(t, nil) return t end)()))~",
      // table.concat.
      R"~(table.concat({1, "b", 3.5}, ", "))~", R"~(table.concat({1, 2, 3}, "-", 2))~",
      R"~(table.concat({1, 2, 3}, "-", 2, 5))~", R"~(table.concat({1, {}, 3}))~", R"~(table.concat({}, "x", 3, 1))~",
      R"~(table.concat({1, 2}, 0))~", R"~(table.concat(nil))~", R"~(table.concat({"a"}, {}))~",
      // The functions called through a charging call keep their errors' lines and names.
      R"~(string.rep("ab", 3, ","))~", R"~(string.rep("ab", 0))~", R"~(string.rep("ab", -1, "x"))~",
      R"~(string.rep("ab", 2^32 + 2))~", R"~(string.rep("x", "3"))~", R"~(string.rep())~", R"~(string.rep("x", {}))~",
      R"~(string.sub("hello", 2, -2))~", R"~(string.sub("hello", -3))~", R"~(string.sub("hello", 0, 100))~",
      R"~(string.sub("hello", {}))~", R"~(("hello"):sub(2^32 + 2))~", R"~(string.upper("Mixed 1"))~",
      R"~(string.lower(nil))~", R"~(string.reverse("abc"))~", R"~(string.format("%5.2f|%s|%q", 3.14159, "x", "a\n"))~",
      R"~(string.format("%d", "x"))~", R"~(string.format("%y", 1))~", R"~(tonumber("0x1F"))~", R"~(tonumber("z", 36))~",
      R"~(tonumber("12", 99))~", R"~(tonumber())~", R"~(collectgarbage("count") > 0)~", R"~(collectgarbage("nonsense"))~",
      R"~(collectgarbage())~", R"~(collectgarbage("setpause", {}))~", R"~(collectgarbage("setstepmul", "x"))~",
      R"~(collectgarbage(7))~", R"~(select("#", print()))~",
  };
  for (const std::string& call : calls) EXPECT_EQ(lua.Engine(call), lua.Reference(call)) << call;
}

// The list is made inside Lua by a generator that starts from 17, so both states sort the same
// tables. Its product can pass 2^53, where a double no longer holds each integer, but both round
// it alike. For size 5 the first state is 1579902326, and modulo 6 that gives 2. Values lie
// between 0 and size, so a table can hold repeats.
TEST(LuaWorkBounds, SortComparesInLuaJitsOrder) {
  ReferenceLua lua;
  // Every comparison made, in order, for tables of many shapes.
  const std::string sorted = R"~((function()
      local seen, state = {}, 17
      for size = 0, 100, 5 do
        local t = {}
        for i = 1, size do state = (state * 1103515245 + 12345) % 2147483648 t[i] = state % (size + 1) end
        table.sort(t, function(a, b) seen[#seen + 1] = a .. "<" .. b return a < b end)
        seen[#seen + 1] = table.concat(t, ",")
      end
      return table.concat(seen, " ")
    end)())~";
  const std::string seen = lua.Engine(sorted);
  EXPECT_EQ(seen, lua.Reference(sorted));
  // Two equal texts would also come from two runs that compared nothing; a "<" shows that
  // comparisons were recorded.
  EXPECT_NE(seen.find("<"), std::string::npos) << seen;
}

// Scripts that keep the library's C functions busy in one call, or in calls
// so long that the instructions between them are few.
struct BusyCase {
  // Shown when a case fails, and the source of the test's name, so it must stay distinct once
  // spaces and punctuation are dropped.
  const char* what;
  const char* script;
};

// GoogleTest finds this by the argument's namespace, so it has to stay in the same one as
// BusyCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const BusyCase& c, std::ostream* os) { *os << c.what; }

// GoogleTest builds the members before SetUp and destroys them after TearDown, so the script
// already exists when the limits change. Members go in reverse order: the script first, while the
// log and the watchdog still stand.
class BusyLibraryTest : public ::testing::TestWithParam<BusyCase> {
 protected:
  // The expected log text spells this value out as 0.2 s, so the two must change together.
  static constexpr auto kBudget = 200ms;
  void SetUp() override { SetScriptLimits(kBudget, size_t{64} << 20); }
  void TearDown() override { ResetScriptLimits(); }

  // A case whose charge is lost would run for minutes.
  CpuWatchdog watchdog{5s, "the busy script"};
  LogCapture log;
  TScript script;
};

TEST_P(BusyLibraryTest, IsStoppedByTheBudgetAndTheNextRunGoesOn) {
  // CPU time of this thread, so that waiting for a processor on a loaded machine doesn't count.
  const auto start = ThreadCpuTime();
  EXPECT_NE(script.DoLuaString(GetParam().script), 0);
  // 15 times 200 ms is 3 s, which leaves room for a slow machine yet stays under the watchdog's 5
  // s.
  EXPECT_LT(ThreadCpuTime() - start, 15 * kBudget);
  EXPECT_EQ(log.Count("Stopped a script: script ran for more than 0.2 s without giving control back"), 1)
      << log.Text();
  // The same state must take a new run with a fresh budget after it was stopped.
  EXPECT_EQ(script.DoLuaString("after = 1"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusyLibraryTest,
    ::testing::Values(
        BusyCase{"a lazy item", R"~(string.find(("a"):rep(200000), ".-b"))~"},
        BusyCase{"optional items", R"~(string.find(("a"):rep(28), ("a?"):rep(28) .. ("a"):rep(28)))~"},
        BusyCase{"a match", R"~(string.match(("a"):rep(200000), "(.-)b"))~"},
        BusyCase{"gmatch", R"~(for x in (("a"):rep(200000)):gmatch(".-b") do end)~"},
        BusyCase{"gsub with many matches", R"~(local s = ("ab"):rep(100000) while true do s:gsub("%w", "%0") end)~"},
        BusyCase{"a balanced item", R"~(string.find(("("):rep(200000), "%b()"))~"},
        BusyCase{"a long class", R"~(local c = "[" .. ("b"):rep(100000) .. "a]+" while true do ("a"):rep(100):find(c) end)~"},
        BusyCase{"string.rep", R"~(local s = ("x"):rep(1000000) while true do local r = s:rep(8) end)~"},
        BusyCase{"table.concat",
                 R"~(local t = {} for i = 1, 1000000 do t[i] = "" end while true do local r = table.concat(t) end)~"},
        BusyCase{"table.insert far below", R"~(table.insert({}, -2^31 + 2, 1))~"},
        BusyCase{"table.sort",
                 R"~(local t = {} for i = 1, 100000 do t[i] = (i * 7919) % 100000 end while true do table.sort(t) end)~"},
        BusyCase{"string.upper", R"~(local s = ("x"):rep(4000000) while true do local u = s:upper() end)~"},
        BusyCase{"string.format",
                 R"~(local s = ("x"):rep(16000000) while true do local f = string.format("%s.", s) end)~"},
        BusyCase{"tonumber", R"~(local s = ("1"):rep(4000000) while true do tonumber(s) end)~"},
        BusyCase{"collectgarbage",
                 R"~(local t = {} for i = 1, 200000 do t[i] = {} end while true do collectgarbage() end)~"}),
    [](const ::testing::TestParamInfo<BusyCase>& info) {
      // GoogleTest takes letters, digits and underscores in a parameter's name, so "a lazy item"
      // becomes "alazyitem".
      std::string name;
      // The cast matters because isalnum is undefined for a negative char.
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

TEST(LuaWorkBounds, TheCollectorsPaceStaysAsItIs) {
  LogCapture log;
  TScript script;
  lua_State* L = script.GetOwnState();
  // Without a pause and with a huge step, every allocation would be a whole
  // collection of a large heap.
  ASSERT_EQ(script.DoLuaString("heap = {} for i = 1, 800000 do heap[i] = {} end"), 0) << log.Text();
  {
    // Set after the heap is built, so that making 800000 tables doesn't use up the short budget.
    SetScriptLimits(200ms, kScriptMemoryCap);
    CpuWatchdog watchdog(5s, "the script that set the collector's pace");
    // The loop has no end of its own, so a non-zero result is the one right outcome.
    EXPECT_NE(script.DoLuaString("collectgarbage('setpause', 0) collectgarbage('setstepmul', 2^30) "
                                 "while true do local t = {} end"),
              0);
    ResetScriptLimits();
  }
  EXPECT_EQ(log.Count("Stopped a script: script ran for more than 0.2 s without giving control back"), 1)
      << log.Text();
  ASSERT_EQ(script.DoLuaString("heap = nil"), 0);
  // Each setting call returns the value before it, so the second call of a pair shows whether the
  // first took hold: a pause of 0 would appear in pause2.
  ASSERT_EQ(script.DoLuaString("pause = collectgarbage('setpause', 0) stepmul = collectgarbage('setstepmul', 2^30) "
                               "pause2 = collectgarbage('setpause') stepmul2 = collectgarbage('setstepmul', 1)"),
            0)
      << log.Text();
  EXPECT_EQ(LuaEval(L, "pause .. ' ' .. pause2"), "200 200");
  EXPECT_EQ(LuaEval(L, "stepmul .. ' ' .. stepmul2"), "200 200");
  // Asked through the C API, past the script's own collectgarbage, to show that the state itself
  // still holds LuaJIT's default of 200.
  EXPECT_EQ(lua_gc(L, LUA_GCSETPAUSE, 200), 200);
  EXPECT_EQ(lua_gc(L, LUA_GCSETSTEPMUL, 200), 200);
  // The other options still work.
  ASSERT_EQ(script.DoLuaString("collectgarbage('stop') stopped = collectgarbage('step', 0) "
                               "collectgarbage('restart') collectgarbage('collect')"),
            0)
      << log.Text();
}

TEST(LuaWorkBounds, AFixedTextIsFoundInTimeInProportionToTheText) {
  // A search that compares every position to most of the text it looks for.
  SetScriptLimits(200ms, size_t{64} << 20);
  CpuWatchdog watchdog(5s, "the search");
  LogCapture log;
  TScript script;
  const auto start = ThreadCpuTime();
  // The long text of a's ending in b fits at 500000 positions, and comparing 500000 letters at
  // each would take 250 billion steps. It is searched for once as plain text and once as a pattern
  // without special characters. The last search starts at 2 and matches there; the concatenation
  // keeps the first of its two results, giving "nilnil2".
  EXPECT_EQ(script.DoLuaString("local s = ('a'):rep(1000000) "
                               "found = tostring(s:find(('a'):rep(500000) .. 'b', 1, true)) .. "
                               "tostring(s:find(('a'):rep(500000) .. 'b')) .. s:find(('a'):rep(500000), 2)"),
            0)
      << log.Text();
  EXPECT_LT(ThreadCpuTime() - start, 200ms);
  EXPECT_EQ(LuaEval(script.GetOwnState(), "found"), "nilnil2");
  ResetScriptLimits();
}

}  // namespace
