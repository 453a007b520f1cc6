// TScript and TLuaThread: running strings, files and functions, coroutines on
// their own C stacks, injection into a waiting coroutine, error reports.
#include <gtest/gtest.h>

#include <string>

#include "core/script/luabinding.h"
#include "core/script/luastate.h"
#include "core/script/luathread.h"
#include "core/script/script.h"
#include "core/settings/settings.h"
#include "scripttestkit.h"
#include "support/logcapture.h"
#include "system/os/fiber.h"

namespace {

// Each test gets a fresh script. The script is declared last and so destroyed first, while the log
// can still take what its destructor reports.
class ScriptCoreTest : public ::testing::Test {
 protected:
  lua_State* L() { return script.GetOwnState(); }
  std::string Eval(const std::string& expression) { return LuaEval(L(), expression); }
  // Runs the task as the task list would, once.
  void Pass() {
    // Does nothing when the script isn't ready, so a test can call it without checking first.
    if (script.IsReady(0)) script.Run();
  }

  LogCapture log;
  DataFiles data;
  TScript script;
};

// Counts its destructions: a C++ frame on a script thread's stack.
struct Sentinel {
  // One count for the whole process, shared by the tests, so a test that reads it sets it to 0
  // first.
  static int& Destroyed() {
    static int count = 0;
    return count;
  }
  ~Sentinel() { ++Destroyed(); }
};

// A C++ function that calls back into Lua: the function passed to it.
int CallBack(lua_State* L) {
  // Declared before the call into Lua, so it lives as long as that call is under way. Its
  // destructor runs when CallBack returns or when the stack is unwound.
  Sentinel sentinel;
  // lua_call takes the function off the stack, so a copy of the argument is pushed for it.
  lua_pushvalue(L, 1);
  // A yield inside this call has to keep the C++ frame. A plain Lua coroutine can't yield across
  // such a call; a script thread with its own C stack can.
  lua_call(L, 0, 1);
  return 1;
}

}  // namespace

TEST_F(ScriptCoreTest, StringsRunAndLeaveTheStackAsTheyFoundIt) {
  EXPECT_EQ(script.DoLuaString("x = 1 + 2"), 0);
  EXPECT_EQ(Eval("x"), "3");
  EXPECT_EQ(lua_gettop(L()), 0);
  // A result count leaves the results.
  EXPECT_EQ(script.DoLuaString("return 'a', 'b'", -1, 2), 0);
  // The results lie in the order they were returned, so "b" is on top and comes off first.
  EXPECT_EQ(lua_gettop(L()), 2);
  EXPECT_EQ(script.PopString(), "b");
  EXPECT_EQ(script.PopString(), "a");
  // The byte length cuts the code.
  EXPECT_EQ(script.DoLuaString("y = 12345", 5), 0);
  EXPECT_EQ(Eval("y"), "1");
  EXPECT_FALSE(script.IsScheduled());
  // A non-function result starts nothing.
  EXPECT_EQ(script.DoLuaString("return 7"), 0);
  // Just a function as the result starts a coroutine; the 7 is dropped, as the empty stack below
  // shows.
  EXPECT_EQ(script.GetChild(), nullptr);
  EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptCoreTest, ErrorsAreLoggedAndTheStackIsRestored) {
  // The handler keeps its message in a global, so the test can see that a parse error reached it
  // as well as the log.
  ASSERT_EQ(script.DoLuaString("function LuaErrorMessage(m) seen = m end"), 0);
  EXPECT_NE(script.DoLuaString("x = = 1"), 0);
  EXPECT_EQ(lua_gettop(L()), 0);
  std::string text = log.Text();
  EXPECT_NE(text.find("DoLuaString x = = 1 Lua Error: "), std::string::npos) << text;
  EXPECT_NE(text.find("\n\twhen parsing"), std::string::npos);
  EXPECT_NE(Eval("seen"), "nil");
  EXPECT_NE(Eval("seen").find("when parsing"), std::string::npos);

  // A run error goes to "_ALERT".
  EXPECT_NE(script.DoLuaString("error('boom')"), 0);
  EXPECT_EQ(lua_gettop(L()), 0);
  // The chunk is named after its own code, which is why the code appears in the message's
  // position.
  EXPECT_NE(log.Text().find("Lua error: [string \"error('boom')\"]:1: boom"), std::string::npos) << log.Text();

  // A failing LuaErrorMessage is caught too.
  ASSERT_EQ(script.DoLuaString("function LuaErrorMessage(m) error('again') end"), 0);
  // A lone "+" doesn't parse, so the handler above is called and fails in turn. Its error must end
  // in the log and leave nothing on the stack.
  EXPECT_NE(script.DoLuaString("+"), 0);
  EXPECT_EQ(lua_gettop(L()), 0);
  EXPECT_NE(log.Text().find("again"), std::string::npos);
}

TEST_F(ScriptCoreTest, AFunctionResultRunsAsACoroutineOnEveryPass) {
  // The chunk returns a function, which starts at once and runs to its first yield, so steps is
  // already 1 before a pass has been made.
  ASSERT_EQ(script.DoLuaString("steps = 0; return function() for i = 1, 3 do steps = i; coroutine.yield() end end"), 0);
  ASSERT_NE(script.GetChild(), nullptr);
  EXPECT_TRUE(script.GetChild()->HasOwnStack());
  EXPECT_EQ(Eval("steps"), "1");
  EXPECT_TRUE(script.IsSuspended());
  EXPECT_TRUE(script.IsScheduled());
  // While the coroutine waits, the script answers with the child's state; once the child is gone
  // it answers with its own again.
  EXPECT_EQ(script.GetLuaState(), script.GetChild()->GetOwnState());
  // Two passes bring steps to 2 and then 3. The coroutine still waits in its third yield, so it
  // takes one more pass for the loop to end and the child to go.
  Pass();
  Pass();
  EXPECT_EQ(Eval("steps"), "3");
  EXPECT_TRUE(script.IsScheduled());
  Pass();
  EXPECT_EQ(script.GetChild(), nullptr);
  EXPECT_FALSE(script.IsScheduled());
  EXPECT_EQ(script.GetLuaState(), L());
}

// Yields from three places that hold a frame open: a Lua function called from C++, a file run by
// dofile, and a pcall. The trace shows that each resume goes on exactly where the last one
// stopped.
TEST_F(ScriptCoreTest, ACoroutineWaitsFromInsideCppAndDofile) {
  Sentinel::Destroyed() = 0;
  RegisterFunction(L(), "CallBack", &CallBack);
  data.Write("scripts/inner.lua", "trace = trace .. 'file '; coroutine.yield(); trace = trace .. 'file-again '; return 5");
  ASSERT_EQ(script.DoLuaString("trace = ''; return function() "
                               "local r = CallBack(function() trace = trace .. 'cb '; coroutine.yield(); return 'x' end) "
                               "trace = trace .. r .. ' ' "
                               "local v = dofile('scripts/inner.lua') trace = trace .. v .. ' ' "
                               "local ok = pcall(function() coroutine.yield() end) "
                               "trace = trace .. tostring(ok) end"),
            0);
  EXPECT_EQ(Eval("trace"), "cb ");
  EXPECT_EQ(Sentinel::Destroyed(), 0);  // the C++ frame waits with the script
  script.Resume(0);
  EXPECT_EQ(Eval("trace"), "cb x file ");
  // CallBack has returned "x" by now, so its frame is gone, although the script already waits
  // again inside the file.
  EXPECT_EQ(Sentinel::Destroyed(), 1);
  script.Resume(0);
  EXPECT_EQ(Eval("trace"), "cb x file file-again 5 ");
  // The yield was inside pcall, which returns true after the resume; the function then ends, and 0
  // reports a finished coroutine.
  EXPECT_EQ(script.Resume(0), 0);
  EXPECT_EQ(Eval("trace"), "cb x file file-again 5 true");
  EXPECT_EQ(script.GetChild(), nullptr);
}

// The script's own yield falls between two resumes of co, so co has to keep its place while the
// whole script waits. It yields 1 + 1 = 2 first, then returns 10 * 2 = 20 and is dead.
TEST_F(ScriptCoreTest, PlainCoroutinesOfTheScriptStillWork) {
  ASSERT_EQ(script.DoLuaString("return function() "
                               "local co = coroutine.create(function(a) local b = coroutine.yield(a + 1); return b * 2 end) "
                               "local _, x = coroutine.resume(co, 1) "
                               "coroutine.yield() "
                               "local _, y = coroutine.resume(co, 10) "
                               "result = x .. ',' .. y .. ',' .. coroutine.status(co) "
                               "local w = coroutine.wrap(function() coroutine.yield('w1') return 'w2' end) "
                               "result = result .. ',' .. w() .. ',' .. w() end"),
            0);
  EXPECT_TRUE(script.IsSuspended());
  EXPECT_EQ(script.Resume(0), 0);
  EXPECT_EQ(Eval("result"), "2,20,dead,w1,w2");
}

TEST_F(ScriptCoreTest, AFailingCoroutineIsReportedWithATraceback) {
  // (A new thread installs the engine's functions again: the script's own
  // reporter is defined inside it.)
  ASSERT_EQ(script.DoLuaString("local function inner() error('broken screen') end "
                               "return function() function _ALERT(m) alerted = m end coroutine.yield(); inner() end"),
            0);
  // LUA_YIELD is 1 and a finished run is 0, so a value above 1 means an error.
  EXPECT_GT(script.Resume(0), 1);
  EXPECT_EQ(script.GetChild(), nullptr);
  std::string text = log.Text();
  EXPECT_NE(text.find("Lua Error: [string"), std::string::npos) << text;
  EXPECT_NE(text.find("broken screen"), std::string::npos);
  EXPECT_NE(text.find("stack traceback:"), std::string::npos);
  EXPECT_NE(text.find("\twhen resuming a script thread"), std::string::npos);
  EXPECT_NE(Eval("alerted").find("broken screen"), std::string::npos);
}

TEST_F(ScriptCoreTest, ARunningStringWhileSuspendedRunsInTheCoroutinesState) {
  ASSERT_EQ(script.DoLuaString("return function() coroutine.yield() end"), 0);
  ASSERT_TRUE(script.IsSuspended());
  // The base script refuses the hand-over: the call runs at once, on the
  // waiting coroutine's state.
  EXPECT_EQ(script.DoLuaString("where = coroutine.running()"), 0);
  // coroutine.running gives the coroutine that runs the code, so finding the child's state in
  // "where" shows which state the string ran on.
  lua_State* thread = script.GetChild()->GetOwnState();
  lua_getglobal(L(), "where");
  EXPECT_EQ(lua_tothread(L(), -1), thread);
  lua_pop(L(), 1);
  // Each closure keeps its own arguments, nil ones included.
  EXPECT_EQ(script.DoLuaString("local join = function(a, b) return a .. tostring(b) end "
                               "f1 = GetClosure(join, 'x', 'y') f2 = GetClosure(join, 'p', nil)"),
            0);
  // f2 must pass the nil on as its second argument, since join writes it out as "nil".
  EXPECT_EQ(Eval("f1() .. '|' .. f2()"), "xy|pnil");
  // The waiting coroutine still finishes normally after other strings have run on its state.
  EXPECT_EQ(script.Resume(0), 0);
}

TEST_F(ScriptCoreTest, AThreadNeverStartsAGrandchild) {
  TLuaThread* thread = script.CreateThread(0);
  // Asking for one result leaves the function on the thread's stack, where the next checks find
  // it, and no child is started for it.
  ASSERT_EQ(thread->DoLuaString("return function() end", -1, 1), 0);
  EXPECT_EQ(thread->GetChild(), nullptr);
  EXPECT_TRUE(lua_isfunction(thread->GetOwnState(), -1));
  // The test owns the thread that CreateThread gave it and has to delete it.
  delete thread;
}

TEST_F(ScriptCoreTest, DeletingAWaitingScriptUnwindsItsStack) {
  Sentinel::Destroyed() = 0;
  {
    // A script of its own in an inner block, so that its destructor runs while the test can still
    // look at the count and the log.
    TScript local;
    RegisterFunction(local.GetOwnState(), "CallBack", &CallBack);
    ASSERT_EQ(local.DoLuaString("return function() CallBack(function() coroutine.yield() end) end"), 0);
    ASSERT_TRUE(local.IsSuspended());
    EXPECT_EQ(Sentinel::Destroyed(), 0);
  }
  // The waiting coroutine held a C++ frame on its stack. Freeing that stack without unwinding it
  // would skip the frame's destructor and leave the count at 0.
  EXPECT_EQ(Sentinel::Destroyed(), 1);
  // No report: the thread was stopped, it did not fail.
  EXPECT_EQ(log.Text().find("Lua Error"), std::string::npos);
}

TEST_F(ScriptCoreTest, RunScriptRunsDataFilesOnly) {
  EXPECT_FALSE(script.RunScript("scripts/missing.lua"));
  EXPECT_FALSE(script.RunScript(""));
  // A file that isn't there gives false without a word in the log, unlike one that fails to parse
  // or run.
  EXPECT_EQ(log.Text().find("missing"), std::string::npos);

  data.Write("scripts/ok.lua", "ran = (ran or 0) + 1");
  EXPECT_TRUE(script.RunScript("scripts/ok.lua"));
  EXPECT_TRUE(script.RunScript("scripts/ok.lua"));
  // The file runs anew on each call, so the counter goes from nil to 1 and then 2.
  EXPECT_EQ(Eval("ran"), "2");

  data.Write("scripts/bad.lua", "this is not lua");
  EXPECT_FALSE(script.RunScript("scripts/bad.lua"));
  EXPECT_NE(log.Text().find("Lua error: scripts/bad.lua:1:"), std::string::npos) << log.Text();

  data.Write("scripts/fails.lua", "error('stop')");
  EXPECT_FALSE(script.RunScript("scripts/fails.lua"));
  // The 2 is Lua's status for a run error, LUA_ERRRUN.
  EXPECT_NE(log.Text().find("Failed to run script scripts/fails.lua: 2"), std::string::npos);
  EXPECT_EQ(lua_gettop(L()), 0);

  // Byte code is not a script.
  lua_getglobal(L(), "string");
  lua_getfield(L(), -1, "dump");
  ASSERT_EQ(luaL_loadstring(L(), "pwned = true"), 0);
  lua_call(L(), 1, 1);
  size_t length = 0;
  const char* dump = lua_tolstring(L(), -1, &length);
  // Byte code can hold zero bytes, so the length goes with the pointer. The copy is made before
  // the stack is cleared, because Lua may free the string after that.
  std::string bytes(dump, length);
  lua_settop(L(), 0);
  data.Write("scripts/binary.lua", bytes);
  EXPECT_FALSE(script.RunScript("scripts/binary.lua"));
  // Had the byte code run, pwned would be true.
  EXPECT_EQ(Eval("pwned"), "nil");
}

TEST_F(ScriptCoreTest, TheEngineFunctionsAndTheSearchPath) {
  EXPECT_EQ(Eval("select('#', toparams({1, 2, 3}))"), "3");
  EXPECT_EQ(Eval("select(3, toparams({1, 2, 'c'}))"), "c");
  ASSERT_EQ(script.DoLuaString("function DebugOut(t) dumped = t end DumpTable({a = {b = 1}})"), 0);
  EXPECT_EQ(Eval("dumped"), "Dump Table: \n  a -> {\n    b -> 1\n\n  }\n");
  ASSERT_EQ(script.DoLuaString("local t = {} t.t = t DumpTable(t)"), 0);
  // The table contains itself, so the dump has to cut the repetition short, which it marks with
  // dots.
  EXPECT_NE(Eval("dumped").find("..."), std::string::npos);
  EXPECT_EQ(Eval("Dumptable == DumpTable"), "true");
  EXPECT_EQ(Eval("_SCRIPT"), "nil");
  EXPECT_EQ(TScript::FromState(L()), &script);
  // _ALERT logs its last argument; none at all is nil.
  ASSERT_EQ(script.DoLuaString("_ALERT() _ALERT('first', 'last') pcall(_ALERT)"), 0);
  // Two of the three calls pass no argument, the plain one and the one through pcall, and each
  // logs nil.
  EXPECT_EQ(log.Count("Lua error: nil"), 2) << log.Text();
  EXPECT_EQ(log.Count("Lua error: last"), 1);

  EXPECT_EQ(Eval("package.path"), "?.lua;scripts/?.lua");
  // One entry survives. The others climb above the root at once, start at it, hold a colon, or
  // climb out after a detour, as "a/../../?.lua" does.
  script.SetSearchPath("../?.lua;/etc/?.lua;user:?.lua;lib/?.lua;a/../../?.lua");
  EXPECT_EQ(Text(script.GetSearchPath()), "lib/?.lua");
  EXPECT_EQ(Eval("package.path"), "lib/?.lua");
  // Values reach Lua as values: nothing is pasted into code.
  script.SetSearchPath("x/?.lua' ; pwned = true; --");
  // The quote in the path would have ended a string literal if the path were put into Lua code,
  // and the assignment after it would have run.
  EXPECT_EQ(Eval("pwned"), "nil");
  script.SetGlobalString("greeting", "it's \"quoted\"");
  EXPECT_EQ(Eval("greeting"), "it's \"quoted\"");
}

TEST_F(ScriptCoreTest, PopBoolReadsBooleansAndNumbersOnly) {
  const struct {
    const char* code;
    bool result;
    // The message expected in the log, or null where the case checks none.
    const char* logged;
  } cases[] = {
      {"return nil", false, nullptr},   {"return true", true, nullptr},
      {"return 0", false, nullptr},     {"return 2", true, nullptr},
      {"return 'yes'", false, "PopBool used on lua string yes"},
      {"return {}", false, "PopBool used on a type that isn't a number, a boolean, or nil. (type: 5)"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(script.DoLuaString(c.code, -1, 1), 0);
    // Zero counts as false here, although Lua itself treats 0 as true. The string "yes" gives
    // false as well, with a message.
    EXPECT_EQ(script.PopBool(), c.result) << c.code;
    if (c.logged) {
      EXPECT_EQ(log.Count(c.logged), 1) << c.code;
    }
  }
  // Values of the wrong type were taken off the stack too, not just the ones that could be read.
  EXPECT_EQ(lua_gettop(L()), 0);
}

TEST(ScriptNoJitTest, ThreadsArePlainCoroutinesWithoutTheJitLibrary) {
  // Set before the script is created, and put back to 0 after the inner block has destroyed it, so
  // that the second script and later tests get the jit library.
  SetConfig("nojit", "1");
  {
    TScript script;
    EXPECT_EQ(LuaEval(script.GetOwnState(), "jit"), "nil");
    ASSERT_EQ(script.DoLuaString("return function() local m = coroutine.yield() got = m end"), 0);
    ASSERT_NE(script.GetChild(), nullptr);
    EXPECT_FALSE(script.GetChild()->HasOwnStack());
    EXPECT_TRUE(script.IsSuspended());
    // The value is pushed on the waiting coroutine's state, not the script's own, and Resume(1)
    // hands it over as the result of yield.
    lua_pushstring(script.GetLuaState(), "hello");
    EXPECT_EQ(script.Resume(1), 0);
    EXPECT_EQ(LuaEval(script.GetOwnState(), "got"), "hello");
  }
  SetConfig("nojit", "0");
  TScript script;
  EXPECT_EQ(LuaEval(script.GetOwnState(), "type(jit)"), "table");
}

TEST_F(ScriptCoreTest, MetamethodsOnTheGlobalsNeverRunUnprotectedFromTheEngine) {
  // Every global the engine reads or writes that is absent goes to them.
  ASSERT_EQ(script.DoLuaString("_ALERT = nil setmetatable(_G, {__index = function(t, k) error('read ' .. k) end, "
                               "__newindex = function(t, k) error('wrote ' .. k) end})"),
            0);
  // Metamethods run for absent keys, which is why _ALERT was removed first. Reporting this error
  // looks up such names, and a Lua error raised outside a protected call would end the process, so
  // getting past this line is part of the test.
  EXPECT_NE(script.DoLuaString("error('x')"), 0);
  script.SetGlobalString("absent", "v");
  EXPECT_NE(log.Text().find("wrote absent"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("read LuaErrorMessage"), std::string::npos);
  // A new thread installs the engine's functions on those globals again.
  delete script.CreateThread(0);
  EXPECT_NE(log.Text().find("wrote _ALERT"), std::string::npos);
}

TEST_F(ScriptCoreTest, ANewThreadHandsNoUnrestrictedFunctionToTheGlobalsMetamethods) {
  // The library openers would write through these.
  ASSERT_EQ(script.DoLuaString("local catch = {__newindex = function(t, k, v) caught = (caught or '') .. k .. ' ' "
                               "rawset(t, k, v) end} package.loaders = nil setmetatable(package, catch) "
                               "setmetatable(package.preload, catch)"),
            0);
  delete script.CreateThread(0);
  // Clearing package.loaders made it an absent key, so an ordinary write to it would go through
  // __newindex. The metamethod records each key it sees, and nil means it saw none.
  EXPECT_EQ(Eval("caught"), "nil");
}

TEST(ScriptFinalizerTest, AFailingFinalizerInTheDestructorIsLogged) {
  // Declared outside the block, so it is still there when the script's destructor runs the
  // finalizer.
  LogCapture log;
  {
    TScript script;
    lua_State* L = script.GetOwnState();
    lua_newuserdata(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, [](lua_State* L) { return luaL_error(L, "finalizer failed"); });
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    // With the userdata off the stack nothing refers to it, and its finalizer runs when the state
    // is closed at the latest.
    lua_pop(L, 1);
  }
  EXPECT_NE(log.Text().find("finalizer failed"), std::string::npos);
}

TEST_F(ScriptCoreTest, ResumingWithoutACoroutineLeavesTheStateAsItWas) {
  lua_pushstring(L(), "argument");
  // Neither finished (0) nor waiting (LUA_YIELD), so the call is refused as an error. The argument
  // pushed for it must be removed as well.
  EXPECT_GT(script.Resume(1), LUA_YIELD);
  EXPECT_GT(script.Resume(0), LUA_YIELD);
  EXPECT_EQ(lua_gettop(L()), 0);
  EXPECT_EQ(lua_status(L()), 0);
  // Also with the state's memory used up.
  SetScriptLimits(kScriptTimeBudget, size_t{16} << 20);
  // Each table holds the previous one and the global keeps the chain reachable, so the collector
  // can't free it. The pcall catches the memory error and the state stays full. Refusing a resume
  // must then work with hardly any memory left.
  script.DoLuaString("pcall(function() while true do full = {full} end end)");
  EXPECT_GT(script.Resume(0), LUA_YIELD);
  EXPECT_GT(script.Resume(0), LUA_YIELD);
  ResetScriptLimits();
  EXPECT_EQ(lua_gettop(L()), 0);
}
