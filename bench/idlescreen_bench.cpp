// What a screen that waits for the player costs, headless on the offscreen
// device with the build's data: frames made as the game makes them (tasks,
// messages, the screen drawn, presented) at the frame loop's own pace of 60 a
// second, for two seconds an iteration, with the device keeping still frames
// (keep:1) and drawing every frame (keep:0, as before it kept them), in one
// run:
// - BM_IdleMap: the cave's map, faded in and left alone;
// - BM_IdleMainMenu: the main menu, whose sun and butterfly move all the time;
// - BM_IdleVisit: the cave's first visit of a new game, played and left
//   alone, its fires and sparkles moving over the still scene.
// cpu_per_s is the process's CPU time per second of the screen, llvmpipe's
// rasteriser threads included (1.0 = one core); shown_per_s the frames that
// reached the window.
//
// Run by hand: build/bench/bench_idlescreen (headless unless a video driver is named).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/particles/luaparticlesystem.h"
#include "core/platform/platform.h"
#include "core/script/windowscript.h"
#include "core/windows/screen.h"
#include "game/app/gameentry.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/selectionmap.h"
#include "game/shell/progress/usersettings.h"
#include "support/gamestack.h"
#include "system/gfx/device.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int kCaveMap = 3;
constexpr int kCaveVisit1 = 2;
constexpr double kSecondsPerIteration = 2.0;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

bool Start(GameStack& stack, benchmark::State& state) {
  GameStackOptions options;
  options.dataFolder = QZ_BUILD_DATA;
  options.drawEvery = 1;  // every frame drawn, as the game's loop draws them
  if (!stack.Start(options)) {
    state.SkipWithError(stack.GetError().c_str());
    return false;
  }
  RegisterGameWindowTypes();
  GetUserSettings()->CreateNewUser("Bench");
  return true;
}

// Frames at 60 a second, each waited for to its period's end as the frame
// loop does, while the screen is left alone.
void Idle(GameStack& stack, benchmark::State& state) {
  stack.DrainLoader();
  stack.device->SetKeepStillFrames(state.range(0) != 0);
  for (int n = 0; n < 120; ++n) {  // fades and first loads are over
    stack.Frame(kFrameMs, 0xFF000000);
    stack.device->Present();
  }
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::microseconds(1000000 / 60);
  double cpu = 0, wall = 0;
  uint64_t shown = 0;
  for (auto _ : state) {
    const uint64_t shownBefore = stack.device->FramesShown();
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = Clock::now();
    auto next = start;
    while (Clock::now() - start < std::chrono::duration<double>(kSecondsPerIteration)) {
      stack.Frame(kFrameMs, 0xFF000000);
      stack.device->Present();
      next += period;
      std::this_thread::sleep_until(next);
    }
    cpu += ProcessCpuSeconds() - cpuBefore;
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    shown += stack.device->FramesShown() - shownBefore;
  }
  state.counters["cpu_per_s"] = wall > 0 ? cpu / wall : 0;
  state.counters["shown_per_s"] = wall > 0 ? double(shown) / wall : 0;
}

void BM_IdleMap(benchmark::State& state) {
  GameStack stack;
  if (!Start(stack, state)) return;
  CreatePlayerProgress()->SetCurrentStageIndex(kCaveMap);
  if (!stack.script->DoLuaString("dofile('scripts/selectionmap.lua')"))
    return state.SkipWithError("the map script failed");
  TWindow* window = stack.root->FindChild("selectionmapwindow", -1);
  if (!window || !window->IsKindOf(C_SelectionMap::ClassId())) return state.SkipWithError("no map");
  Idle(stack, state);
  if (static_cast<C_SelectionMap*>(window)->GetState() != C_SelectionMap::kStateIdle)
    state.SkipWithError("the map did not come to rest");
}

void BM_IdleMainMenu(benchmark::State& state) {
  GameStack stack;
  if (!Start(stack, state)) return;
  if (!stack.script->DoLuaString("dofile('scripts/mainmenu.lua')")) return state.SkipWithError("the menu failed");
  if (!stack.root->FindChild("mainmenuwindow", -1)) return state.SkipWithError("no main menu");
  Idle(stack, state);
}

void BM_IdleVisit(benchmark::State& state) {
  GameStack stack;
  if (!Start(stack, state)) return;
  // Seeded, so that both rows see the same find list and fires.
  stack.platform->GetRandom().Seed(20261216);
  C_PlayerProgress* progress = CreatePlayerProgress();
  progress->SetCurrentStageIndex(kCaveVisit1);
  progress->SetStartDialogPending(false);  // as it plays once its start dialog is read
  if (!stack.script->DoLuaString("dofile('scripts/hogame.lua')")) return state.SkipWithError("the visit failed");
  C_HOLogic* scene = GetHOLogic();
  if (!scene) return state.SkipWithError("no scene");
  TLuaParticleSystem::GetSharedRandom().Seed(7);
  stack.DrainLoader();
  for (int n = 0; n < 400 && scene->GetState() != C_HOLogic::kStatePlaying; ++n) stack.Frame(kFrameMs, 0xFF000000);
  if (scene->GetState() != C_HOLogic::kStatePlaying) return state.SkipWithError("the visit does not reach play");
  Idle(stack, state);
  if (scene->GetState() != C_HOLogic::kStatePlaying) state.SkipWithError("the visit left play");
}

}  // namespace

BENCHMARK(BM_IdleMap)->ArgName("keep")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleMainMenu)->ArgName("keep")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleVisit)->ArgName("keep")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
