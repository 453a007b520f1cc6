// The engine's own script functions count their work against the script
// run's budget as the library functions do: the bytes of the texts they take
// and give, the windows they look through. Texts that messages carry count
// against the memory cap, and the windows scripts make nest only so deep.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>

#include "core/base/memorycharge.h"
#include "core/script/luastate.h"
#include "scripttestkit.h"
#include "support/cpuwatchdog.h"

namespace {

using namespace std::chrono_literals;

// A call made again and again in a loop. The setup runs under the ordinary
// bounds, the body with no budget at all: the first look at the clock stops
// it. The body counts its rounds in n and stops after kRounds, which it
// reaches only when the calls are not charged.
struct CallCase {
  const char* what;
  const char* setup;
  const char* body;
};

void PrintTo(const CallCase& c, std::ostream* out) { *out << c.what; }

constexpr int kRounds = 100;

class ScriptFunctionBudgetTest : public ScriptTest, public ::testing::WithParamInterface<CallCase> {
 protected:
  void TearDown() override {
    ResetScriptLimits();
    ScriptTest::TearDown();
  }
};

TEST_P(ScriptFunctionBudgetTest, TheFirstLookAtTheClockEndsTheLoop) {
  SetScriptLimits(5000ms, size_t{96} << 20);
  ASSERT_TRUE(Run(std::string("big = ('x'):rep(2^21) n = 0 kRounds = ") + std::to_string(kRounds)));
  ASSERT_TRUE(Run(GetParam().setup)) << Log();
  SetScriptLimits(0ms, size_t{96} << 20);
  EXPECT_FALSE(Run(GetParam().body));
  EXPECT_LT(std::stoi(Eval("n")), kRounds);
  EXPECT_TRUE(Logged("Stopped a script: script ran for more than 0 s without giving control back")) << Log();
  ResetScriptLimits();
  EXPECT_TRUE(Run("after = 1"));
}

// A modal window with many windows in it, none of them named "none".
constexpr const char* kManyWindows =
    "PushModal('many') for i = 1, 5000 do GenericCreate{ typename = 'Window' } PopWindow() end";

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFunctionBudgetTest,
    ::testing::Values(
        // Long texts given and taken.
        CallCase{"GetLabel", "PushModal('m')", "while n < kRounds do GetLabel(big) n = n + 1 end"},
        // A long text answered for a short one.
        CallCase{"GetState of a long value", "_SetState('long', big)",
                 "while n < kRounds do GetState('long') n = n + 1 end"},
        CallCase{"SetLabel", "PushModal('m')", "while n < kRounds do SetLabel('none', big) n = n + 1 end"},
        CallCase{"TagHotKey", "", "while n < kRounds do TagHotKey('@y', big) n = n + 1 end"},
        CallCase{"StripKeyFromLabel", "", "while n < kRounds do StripKeyFromLabel(big) n = n + 1 end"},
        CallCase{"GetString", "", "while n < kRounds do _GetString(big) n = n + 1 end"},
        CallCase{"GetConfig", "", "while n < kRounds do GetConfig(big, '') n = n + 1 end"},
        CallCase{"IsEnabled", "", "while n < kRounds do IsEnabled(big) n = n + 1 end"},
        CallCase{"SetState", "", "while n < kRounds do _SetState('key', big) n = n + 1 end"},
        CallCase{"SetWindowName", "PushModal('m')", "while n < kRounds do SetWindowName(big) n = n + 1 end"},
        CallCase{"RegisterHotkey", "PushModal('m')", "while n < kRounds do _RegisterHotkey(big, 'b') n = n + 1 end"},
        CallCase{"loadfile", "", "while n < kRounds do loadfile(big) n = n + 1 end"},
        CallCase{"dofile", "", "while n < kRounds do pcall(dofile, big) n = n + 1 end"},
        CallCase{"CreateNamedMessage", "", "while n < kRounds do CreateNamedMessage(1, big) n = n + 1 end"},
        CallCase{"a message's name", "m = CreateNamedMessage(1, big)", "while n < kRounds do local s = m.name n = n + 1 end"},
        CallCase{"an alert", "", "while n < kRounds do _ALERT(big) n = n + 1 end"},
        // Windows looked through.
        CallCase{"GetLabel of a missing window", kManyWindows, "while n < kRounds do GetLabel('none') n = n + 1 end"},
        CallCase{"GetButtonToggleState", kManyWindows,
                 "while n < kRounds do GetButtonToggleState('none') n = n + 1 end"},
        CallCase{"SetButtonToggleState", kManyWindows,
                 "while n < kRounds do SetButtonToggleState('none', true) n = n + 1 end"},
        CallCase{"SetWindowVisible", kManyWindows,
                 "while n < kRounds do SetWindowVisible('none', true) n = n + 1 end"},
        CallCase{"SetPosition", kManyWindows, "while n < kRounds do SetPosition('none', 1, 1) n = n + 1 end"},
        CallCase{"ImageLoaded", kManyWindows, "while n < kRounds do ImageLoaded('none') n = n + 1 end"},
        CallCase{"DestroyWindow", kManyWindows, "while n < kRounds do DestroyWindow('none') n = n + 1 end"},
        CallCase{"RealSetFocus", kManyWindows, "while n < kRounds do RealSetFocus('none') n = n + 1 end"},
        // Windows made.
        CallCase{"GenericCreate", "PushModal('m')",
                 "while n < kRounds do GenericCreate{ typename = 'Window' } PopWindow() n = n + 1 end"},
        CallCase{"PushModal", "", "while n < kRounds do PushModal('m') DoPopModal('m') n = n + 1 end"}),
    [](const ::testing::TestParamInfo<CallCase>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

class ScriptMemoryTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    SetScriptLimits(5000ms, size_t{64} << 20);
  }
  void TearDown() override {
    ResetScriptLimits();
    ScriptTest::TearDown();
  }
};

TEST_F(ScriptMemoryTest, TheTextsOfKeptMessagesCountAgainstTheCap) {
  ASSERT_TRUE(Run("big = ('x'):rep(2^24) kept = {}"));
  EXPECT_FALSE(Run("for i = 1, 8 do kept[i] = CreateNamedMessage(1, big) end"));
  EXPECT_TRUE(Logged("A script reached its memory cap of 64 MiB; memory refused")) << Log();
  EXPECT_TRUE(Logged("not enough memory"));
  // Three 16 MiB texts beside the one they copy fill the cap.
  EXPECT_EQ(Eval("#kept"), "2");
  // Let go, they leave room again.
  ASSERT_TRUE(Run("kept = nil collectgarbage()"));
  ASSERT_TRUE(Run("kept = {} for i = 1, 2 do kept[i] = CreateNamedMessage(1, big) end")) << Log();
  EXPECT_EQ(Eval("kept[2].name == big"), "true");
}

TEST_F(ScriptMemoryTest, MessagesNoLongerHeldMakeRoomForNewOnes) {
  // Ten 16 MiB texts, two and a half caps, each let go at once: never more
  // than the cap at a time. What is held counts here, not time: the run has
  // a minute, so that a slow build (ThreadSanitizer's) copies them in time.
  SetScriptLimits(60000ms, size_t{64} << 20);
  ASSERT_TRUE(Run("big = ('x'):rep(2^24) for i = 1, 10 do CreateNamedMessage(1, big) end")) << Log();
  EXPECT_FALSE(Logged("memory refused"));
}

// What scripts store in the engine counts against their memory cap for as
// long as the engine keeps it, and no longer. Store(key, text) stores a text
// of the script's in one of the engine's stores; clear lets all of them go.
// The texts are 2^power bytes long (a label keeps its layout beside it, many
// times its text).
struct StoreCase {
  const char* what;
  const char* setup;
  const char* store;
  const char* clear;
  int power = 24;
};

void PrintTo(const StoreCase& c, std::ostream* out) { *out << c.what; }

class ScriptStoreTest : public ScriptMemoryTest, public ::testing::WithParamInterface<StoreCase> {
 protected:
  // What is stored counts here, not time: a run has a minute, so that a slow
  // build (ThreadSanitizer's lays out a label's text in about five seconds)
  // reaches the cap within its budget.
  void SetUp() override {
    ScriptMemoryTest::SetUp();
    SetScriptLimits(60000ms, size_t{64} << 20);
  }
  size_t Stored() { return GetScriptStoredBytes(L()); }
};

TEST_P(ScriptStoreTest, TheStoredTextsCountAgainstTheCapUntilTheyGo) {
  const int power = GetParam().power;
  ASSERT_TRUE(Run("big = ('x'):rep(2^" + std::to_string(power) +
                  ") gStored = {} function Store(key, text) gStored[key] = true " + GetParam().store + " end"));
  ASSERT_TRUE(Run(GetParam().setup)) << Log();
  const size_t before = Stored();
  ASSERT_TRUE(Run("Store('a', ('y'):rep(2^" + std::to_string(power - 4) + "))")) << Log();
  EXPECT_GE(Stored(), before + (size_t{1} << (power - 4)));
  // Long texts, one after another: the cap ends the loop, and no later run
  // adds to what is kept.
  EXPECT_FALSE(Run("for i = 1, 64 do Store('k' .. i, big) end"));
  EXPECT_TRUE(Logged("A script reached its memory cap of 64 MiB; memory refused")) << Log();
  EXPECT_GE(Stored(), before + (size_t{2} << power));
  EXPECT_LE(Stored(), size_t{64} << 20);
  EXPECT_FALSE(Run("Store('later', big)"));
  // Let go, they leave room again.
  ASSERT_TRUE(Run(GetParam().clear)) << Log();
  Frame();
  EXPECT_LT(Stored(), before + (size_t{64} << 10));
  EXPECT_TRUE(Run("Store('again', big)")) << Log();
}

INSTANTIATE_TEST_SUITE_P(
    Stores, ScriptStoreTest,
    ::testing::Values(
        StoreCase{"game state", "", "_SetState(key, text)", "for key in pairs(gStored) do _SetState(key, '') end"},
        StoreCase{"hot keys", "PushModal('keys')", "_RegisterHotkey('@' .. key, text)", "DoPopModal('keys')"},
        StoreCase{"window names", "PushModal('names')", "GenericCreate{ typename = 'Window', name = text } PopWindow()",
                  "DoPopModal('names')"},
        StoreCase{"window names given later", "PushModal('names')",
                  "GenericCreate{ typename = 'Window' } SetWindowName(text) PopWindow()", "DoPopModal('names')"},
        StoreCase{"modal window names", "PushModal('names')", "PushModal(text)", "DoPopModal('names')"},
        StoreCase{"labels", "PushModal('labels')",
                  "GenericCreate{ typename = 'Text', w = 4096, h = 16, label = '#' .. text } PopWindow()",
                  "DoPopModal('labels')", 20},
        StoreCase{"labels set later", "PushModal('labels')",
                  "GenericCreate{ typename = 'Text', name = key, w = 4096, h = 16 } PopWindow() "
                  "SetLabel(key, '#' .. text)",
                  "DoPopModal('labels')", 20}),
    [](const ::testing::TestParamInfo<StoreCase>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

// The game state outlives any one script: what a closed script left there
// still counts against the cap of the scripts after it, until it goes.
TEST_F(ScriptStoreTest, WhatAClosedScriptLeftInTheEngineStillCounts) {
  ASSERT_TRUE(Run("big = ('x'):rep(2^24) _SetState('left1', big) _SetState('left2', big)")) << Log();
  platform.RemoveTask(script);
  delete script;
  script = new TWindowScript;
  manager->SetScript(script);
  EXPECT_GE(Stored(), size_t{32} << 20);
  EXPECT_FALSE(Run("big = ('x'):rep(2^24) for i = 1, 8 do _SetState('new' .. i, big) end"));
  EXPECT_EQ(Eval("GetState('new2') == ''"), "true");
  ASSERT_TRUE(Run("_SetState('left1', '') _SetState('left2', '')")) << Log();
  EXPECT_LT(Stored(), size_t{1} << 20);
  EXPECT_TRUE(Run("for i = 1, 2 do _SetState('new' .. i, big) end")) << Log();
}

// A state that joined another's cap counts against it with its heap, and
// their stores share one account, which closes with the last of them.
TEST_F(ScriptMemoryTest, AJoinedStateCountsAgainstTheCapItJoined) {
  SetScriptLimits(5000ms, size_t{24} << 20);
  auto run = [](lua_State* L, const char* code) {
    const bool ran = luaL_loadstring(L, code) == 0 && ProtectedCall(L, 0, 0) == 0;
    lua_settop(L, 0);
    return ran;
  };
  lua_State* owner = NewLuaState();
  lua_State* joined = NewLuaState();
  lua_State* alone = NewLuaState();
  for (lua_State* L : {owner, joined, alone}) luaL_openlibs(L);
  JoinScriptMemoryCap(joined, owner);
  // 8 MiB each, made from a buffer of as much.
  const char* kText = "big = ('x'):rep(2^23)";
  ASSERT_TRUE(run(owner, kText));
  EXPECT_TRUE(run(alone, kText));
  EXPECT_FALSE(run(joined, kText));
  EXPECT_TRUE(Logged("A script reached its memory cap of 24 MiB")) << Log();
  EXPECT_EQ(*GetScriptMemoryAccount(joined), *GetScriptMemoryAccount(owner));
  EXPECT_NE(*GetScriptMemoryAccount(alone), *GetScriptMemoryAccount(owner));
  // What a store keeps for the joined state's scripts counts for the owner's.
  const size_t before = GetScriptStoredBytes(owner), leftBefore = TMemoryAccount::GetLeftBehind();
  TMemoryCharge charge;
  {
    TMemoryAccountScope scope(GetScriptMemoryAccount(joined));
    charge.Set(size_t{1} << 20);
  }
  EXPECT_EQ(GetScriptStoredBytes(owner), before + (size_t{1} << 20));
  // The owner gone, its heap no longer counts; the account stays open.
  CloseLuaState(owner);
  EXPECT_EQ(TMemoryAccount::GetLeftBehind(), leftBefore);
  EXPECT_TRUE(run(joined, kText)) << Log();
  CloseLuaState(joined);
  EXPECT_EQ(TMemoryAccount::GetLeftBehind(), leftBefore + (size_t{1} << 20));
  charge.Release();
  EXPECT_EQ(TMemoryAccount::GetLeftBehind(), leftBefore);
  CloseLuaState(alone);
}

// A screen script waits inside an engine function: what the engine stores
// meanwhile is not the script's, and what the script stores once resumed is.
TEST_F(ScriptStoreTest, WhatTheEngineStoresWhileAScriptWaitsIsNotTheScripts) {
  StartCoroutine("while true do local m = HandleGetMessage() _SetState('mine', m.name) end");
  const size_t before = Stored();
  const TString text(std::string(size_t{1} << 20, 'x'));
  GetGameState()->SetState("engine", text);
  EXPECT_LT(Stored(), before + 1024);
  Post(kGeneric, Text(text));
  EXPECT_EQ(Eval("GetState('mine') == GetState('engine')"), "true");
  EXPECT_GE(Stored(), before + (size_t{1} << 20));
  EXPECT_LT(Stored(), before + (size_t{2} << 20));
}

// Nor do they make more than so many: a loop that made windows until the
// budget stopped it left tens of thousands, and every frame after it went
// over all of them.
TEST_F(ScriptTest, WindowsThatScriptsMakeAreBoundedInNumber) {
  CpuWatchdog watchdog(20s, "the windows a script makes");
  EXPECT_FALSE(Run("PushModal('many') while true do GenericCreate{ typename = 'Window' } PopWindow() end"));
  EXPECT_TRUE(Logged("too many windows")) << Log();
  EXPECT_EQ(TWindow::GetWindowCount(), TWindowScript::kMaxWindows);
  EXPECT_FALSE(Run("PushModal('more')"));
  EXPECT_EQ(TopName(), "many");
  for (int i = 0; i < 10; ++i) Frame();
  // Once they go, there is room again.
  ASSERT_TRUE(Run("DoPopModal('many')")) << Log();
  Frame();
  EXPECT_LT(TWindow::GetWindowCount(), 10u);
  EXPECT_TRUE(Run("PushModal('again') GenericCreate{ typename = 'Window' } PopWindow()")) << Log();
}

TEST_F(ScriptTest, WindowsThatScriptsMakeNestOnlySoDeep) {
  CpuWatchdog watchdog(10s, "the nesting script");
  // Modal windows pushed onto each other, and windows made inside each other.
  EXPECT_FALSE(Run("PushModal('first') while true do PushModal('m') end"));
  EXPECT_TRUE(Logged("windows nested too deep")) << Log();
  const int depth = std::stoi(Eval("GetWindowDepth()"));
  EXPECT_GE(depth, TWindowScript::kMaxWindowDepth - 1);
  EXPECT_LE(depth, TWindowScript::kMaxWindowDepth);
  ASSERT_TRUE(Run("DoPopModal('first') PushModal('top')"));
  EXPECT_EQ(Eval("GetWindowDepth()"), "2") << "the root screen and the new modal window";
  EXPECT_FALSE(Run("while true do GenericCreate{ typename = 'Window' } end"));
  EXPECT_EQ(Top()->GetName(), TString("top"));
  int deepest = 0;
  for (TWindow* window = Top(); window->GetChildren().Size() > 0; window = *window->GetChildren().begin()) ++deepest;
  EXPECT_GT(deepest, TWindowScript::kMaxWindowDepth / 2);
  // The tree still finds, draws and goes.
  EXPECT_EQ(Eval("GetLabel('none')"), "none_is_not_found");
  Frame();
}

}  // namespace
