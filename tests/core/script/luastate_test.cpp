// The bounds of engine Lua states: a time budget per script run and a memory
// cap per state; a script that passes either is stopped with an error and the
// program goes on.
#include "core/script/luastate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <time.h>

#include "core/script/luabinding.h"
#include "core/script/script.h"
#include "scripttestkit.h"
#include "support/cpuwatchdog.h"
#include "support/logcapture.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kBudget = 200ms;

// Small bounds for the life of the object.
struct SmallLimits {
  SmallLimits() { SetScriptLimits(kBudget, size_t{32} << 20); }
  ~SmallLimits() { ResetScriptLimits(); }
};

class ScriptLimitsTest : public ::testing::Test {
 protected:
  std::string Eval(const std::string& expression) { return LuaEval(script.GetOwnState(), expression); }
  bool Stopped() const { return log.Text().find("without giving control back") != std::string::npos; }

  SmallLimits limits;
  LogCapture log;
  TScript script;
};

TScript* gScript = nullptr;

// Runs Lua from C++ inside the running script: a nested run.
void Again() { gScript->DoLuaString("nested = (nested or 0) + 1"); }

// The processor time of the calling thread.
std::chrono::nanoseconds ThreadTime() {
  timespec spent{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
  return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

// Spends processor time in C++, where no hook runs.
void Spin(int ms) {
  const auto until = ThreadTime() + std::chrono::milliseconds(ms);
  while (ThreadTime() < until) {
  }
}

// Waits in C++ without using the processor, as a script waiting for the
// loader does.
void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

TEST_F(ScriptLimitsTest, AScriptThatKeepsControlIsStoppedAndTheNextRunGoesOn) {
  CpuWatchdog watchdog(10s, "the endless scripts");
  gScript = &script;
  RegisterFunction(script.GetOwnState(), "Again", &Again);
  const char* loops[] = {
      "while true do end",
      "jit.on() while true do end",
      "local function f() return f() end f()",
      // Past the budget every instruction fails, so catching does not help.
      "while true do pcall(function() while true do end end) end",
      // A nested run does not start a fresh budget.
      "while true do Again() end",
  };
  for (const char* loop : loops) {
    const auto start = ThreadTime();
    EXPECT_NE(script.DoLuaString(loop), 0) << loop;
    EXPECT_LT(ThreadTime() - start, 30 * kBudget) << loop;
    EXPECT_TRUE(Stopped()) << loop;
    EXPECT_EQ(script.DoLuaString("ok = (ok or 0) + 1"), 0) << loop;
  }
  EXPECT_EQ(Eval("ok"), "5");
}

TEST_F(ScriptLimitsTest, EachResumeOfAScriptThreadHasABudgetOfItsOwn) {
  CpuWatchdog watchdog(10s, "the endless script thread");
  RegisterFunction(script.GetOwnState(), "Spin", &Spin);
  // Four runs of 2/5 of the budget each: more than the budget in all.
  ASSERT_EQ(script.DoLuaString("return function() for i = 1, 4 do Spin(80) for j = 1, 10000 do end steps = i "
                               "coroutine.yield() end end"),
            0);
  for (int i = 0; i < 4; ++i) script.Resume(0);
  EXPECT_EQ(Eval("steps"), "4");
  EXPECT_FALSE(Stopped());

  // Waiting is not spent time: a run that waits longer than its budget goes on.
  RegisterFunction(script.GetOwnState(), "Wait", &Wait);
  EXPECT_EQ(script.DoLuaString("Wait(300) for i = 1, 100000 do end waited = true"), 0);
  EXPECT_EQ(Eval("waited"), "true");
  EXPECT_FALSE(Stopped());

  ASSERT_EQ(script.DoLuaString("return function() coroutine.yield() while true do end end"), 0);
  EXPECT_NE(script.Resume(0), LUA_YIELD);
  EXPECT_TRUE(Stopped());
  EXPECT_EQ(script.GetChild(), nullptr);
  EXPECT_EQ(script.DoLuaString("after = true"), 0);
}

TEST_F(ScriptLimitsTest, AHoardingScriptIsRefusedMemoryAndTheProgramGoesOn) {
  // Memory is the bound here: time enough to fill it on a slow build.
  SetScriptLimits(std::chrono::minutes(1), size_t{32} << 20);
  EXPECT_NE(script.DoLuaString("t = {} for i = 1, 64 do t[i] = string.rep('x', 1048576) .. i end"), 0);
  EXPECT_NE(log.Text().find("not enough memory"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("memory cap"), std::string::npos);
  // Filled to the last bytes, and kept: the engine's own pushes between runs
  // still do not fail.
  EXPECT_EQ(script.DoLuaString("collectgarbage() pcall(function() while true do full = {full} end end)"), 0);
  lua_State* L = script.GetOwnState();
  script.SetGlobalString("engine", "value");
  lua_pushstring(L, "pushed");
  lua_pop(L, 1);
  EXPECT_NE(script.DoLuaString("more = {}"), 0);
  // Freed, the state runs scripts again.
  lua_pushnil(L);
  lua_setglobal(L, "full");
  lua_pushnil(L);
  lua_setglobal(L, "t");
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(script.DoLuaString("small = {1, 2, 3}"), 0);
  EXPECT_EQ(Eval("#small"), "3");
}
