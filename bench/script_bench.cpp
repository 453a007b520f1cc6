// Script threads and screens: a wait-and-resume round trip of a script
// thread (on its own C stack) against a plain Lua coroutine round trip, and
// building a screen of 500 windows from a Lua description.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/base/log.h"
#include "core/files/memoryfile.h"
#include "core/platform/platform.h"
#include "core/platform/platformhost.h"
#include "core/render/renderer.h"
#include "core/render/nullbackend.h"
#include "core/script/luaapi.h"
#include "core/script/luafunction.h"
#include "core/script/luastate.h"
#include "core/script/windowscript.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "system/os/fiber.h"

namespace {

// Runs a Lua loop of n iterations in L (a function taking n on the stack).
void RunLoop(lua_State* L, const char* code, benchmark::State& state) {
  if (luaL_loadstring(L, code) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    return;
  }
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_pushinteger(L, 1000);
    lua_call(L, 1, 0);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  lua_pop(L, 1);
}

const char* const kCoroutineLoop =
    "return function(n) local co = coroutine.create(function() while true do coroutine.yield() end end) "
    "for i = 1, n do coroutine.resume(co) end end";

// A plain coroutine round trip in a state of the engine (its guarded resume
// and its yield, which tells engine threads from script coroutines).
void BM_LuaCoroutineRoundTrip(benchmark::State& state) {
  TScript script;
  RunLoop(script.GetOwnState(), kCoroutineLoop, state);
}
BENCHMARK(BM_LuaCoroutineRoundTrip);

// The same in a bare LuaJIT state with the standard library, for reference.
void BM_LuaCoroutineRoundTripBare(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  RunLoop(L, kCoroutineLoop, state);
  lua_close(L);
}
BENCHMARK(BM_LuaCoroutineRoundTripBare);

// The library functions whose work is charged to the script run (next,
// pairs and table.foreach over 16 entries, select, unpack, string.byte, load
// with a reader), in a loop of a script run of the engine's state, and the
// same loop with LuaJIT's own functions in a bare state with the compiler off
// as the engine has it.
struct ChargedLoop {
  const char* name;
  const char* code;  // a function of n
};

const ChargedLoop kChargedLoops[] = {
    {"PairsOver16", "local t = {} for i = 1, 8 do t[i] = i t['k' .. i] = i end "
                    "return function(n) for i = 1, n do for k, v in pairs(t) do end end end"},
    {"NextOver16", "local t = {} for i = 1, 8 do t[i] = i t['k' .. i] = i end "
                   "return function(n) for i = 1, n do local k = next(t) while k do k = next(t, k) end end end"},
    {"ForeachOver16", "local t = {} for i = 1, 8 do t[i] = i t['k' .. i] = i end local function f() end "
                      "return function(n) for i = 1, n do table.foreach(t, f) end end"},
    {"Select", "local function f(...) local s = 0 for i = 1, select('#', ...) do s = s + select(i, ...) end end "
               "return function(n) for i = 1, n do f(1, 2, 3, 4) end end"},
    {"Unpack", "local t = {1, 2, 3, 4} return function(n) for i = 1, n do local a, b, c, d = unpack(t) end end"},
    {"StringByte", "local s = 'abcdefgh' return function(n) for i = 1, n do local b = s:byte(i % 8 + 1) end end"},
    {"LoadReader", "local parts = {'local a = ', '1 ', 'return a'} "
                   "return function(n) for i = 1, n / 100 do local j = 0 "
                   "load(function() j = j + 1 return parts[j] end) end end"},
};

void BM_ChargedLibrary(benchmark::State& state, const char* code) {
  TScript script;
  lua_State* L = script.GetOwnState();
  if (luaL_loadstring(L, code) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    return;
  }
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_pushinteger(L, 1000);
    // A script run: the charges count only inside one.
    if (ProtectedCall(L, 1, 0) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_ChargedLibraryBare(benchmark::State& state, const char* code) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  RunLoop(L, code, state);
  lua_close(L);
}

const bool kChargedLoopsRegistered = [] {
  for (const ChargedLoop& loop : kChargedLoops) {
    benchmark::RegisterBenchmark((std::string("BM_Charged") + loop.name).c_str(), BM_ChargedLibrary, loop.code);
    benchmark::RegisterBenchmark((std::string("BM_Charged") + loop.name + "Bare").c_str(), BM_ChargedLibraryBare,
                                 loop.code);
  }
  return true;
}();

// A script thread waits (coroutine.yield on its own fiber) and the engine
// resumes it: one switch in, one out.
void BM_ScriptThreadWaitResume(benchmark::State& state) {
  TScript script;
  if (script.DoLuaString("return function() while true do coroutine.yield() end end") != 0 || !script.IsSuspended()) {
    state.SkipWithError("no coroutine");
    return;
  }
  for (auto _ : state) script.Resume(0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptThreadWaitResume);

// The bare fiber switch under it.
void BM_FiberSwitch(benchmark::State& state) {
  sys::os::Fiber* self = nullptr;
  sys::os::Fiber fiber(
      [&self] {
        for (;;) self->Suspend();
      },
      0);
  self = &fiber;
  for (auto _ : state) fiber.Resume();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FiberSwitch);

// A window manager with its root screen and window script, on a back end that
// draws nothing.
class Host : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return manager.get(); }
  bool HasWindow() override { return true; }
  bool IsDeviceReady() override { return false; }
  int GetMouseMode() override { return 0; }
  void Quit(int) override {}
  std::unique_ptr<TWindowManager> manager;
};

class NullBackend : public TNullBackend {
 public:
  bool BeginDraw() override { return false; }
  TRect GetViewport() override { return TRect(0, 0, 800, 600); }
};

struct Screens {
  Screens() : platform(&host) {
    InitLog(nullptr);
    SetRendererBackendFactory([] { return std::make_unique<NullBackend>(); });
    host.manager = std::make_unique<TWindowManager>();
    host.manager->SetRootWindow(new TScreen);
    script = new TWindowScript;
    host.manager->SetScript(script);
  }
  ~Screens() {
    platform.GetTaskList().Clear();
    host.manager->Teardown();
    host.manager.reset();
    DestroyRenderer();
  }
  Host host;
  TPlatform platform;
  TWindowScript* script = nullptr;
};

// A message reaches a waiting screen script, which takes it and waits again.
void BM_ScreenMessageRoundTrip(benchmark::State& state) {
  Screens screens;
  screens.script->DoLuaString("return function() while true do WaitForMessage() end end");
  TWindowManager* manager = screens.host.manager.get();
  for (auto _ : state) manager->OnScriptMessage(new TMessage(kButtonPress, "ok"), nullptr);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScreenMessageRoundTrip);

// A screen file of 500 windows (nested ten deep in groups of fifty, with
// style directives), read and built under a new modal window.
void BM_Build500WindowScreen(benchmark::State& state) {
  std::string text = "MakeDialog{ SetStyle{ h = 20 },\n";
  for (int group = 0; group < 10; ++group) {
    text += "Window{ name = 'group" + std::to_string(group) + "', x = kCenter, w = 700, fit = true,\n";
    for (int i = 0; i < 49; ++i)
      text += "  Window{ name = 'w" + std::to_string(group * 49 + i) + "', x = " + std::to_string(i * 10) +
              ", y = 4, w = 8 },\n";
    text += "},\n";
  }
  text += "}\n";
  RegisterMemoryFile("scripts/big.lua", text.data(), static_cast<uint32_t>(text.size()));
  Screens screens;
  TWindowManager* manager = screens.host.manager.get();
  size_t windows = 0;
  for (auto _ : state) {
    screens.script->DoLuaString("PushModal('big') ReadFile('scripts/big.lua')");
    state.PauseTiming();
    windows = 0;
    for (TWindow* group : manager->GetTopModal()->GetChildren()) windows += 1 + group->GetChildren().Size();
    manager->PopModal();
    manager->FlushDestroyed();
    manager->ProcessMessages();
    state.ResumeTiming();
  }
  if (windows != 500) state.SkipWithError("the screen does not hold 500 windows");
  state.counters["windows"] = static_cast<double>(windows);
  RegisterMemoryFile("scripts/big.lua", nullptr, 0);
}
BENCHMARK(BM_Build500WindowScreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
