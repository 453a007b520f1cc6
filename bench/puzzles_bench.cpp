// The scene puzzles' screens on the build's data folder, headless on the
// offscreen device with the window script and a stepped clock, one section
// per family. cpu_ms is the main thread's own CPU time (llvmpipe's rasteriser
// threads are not in it).
//
// Run by hand: build/bench/bench_puzzles (headless unless a video driver is named).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/base/threadnumber.h"
#include "core/platform/platform.h"
#include "core/script/windowscript.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "game/shell/playerprogress.h"
#include "support/gamestack.h"
#include "system/gfx/device.h"

namespace {

constexpr uint32_t kFrameMs = 16;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The game's stack around one screen, made once for the process.
class Stage {
 public:
  Stage() {
    GameStackOptions options;
    options.dataFolder = QZ_BUILD_DATA;
    options.encryptionKey = "benchkeysBNCH";
    options.pinDriver = false;
    if (!mStack.Start(options)) {
      error = mStack.GetError();
      return;
    }
    mStack.manager->RegisterWindowType("MCG_SpinSecretroomWindow", C_MCG_SpinSRLogic::Create);
    ready = true;
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // A puzzle screen's script over a game at a stage; the window of that name.
  TWindow* Open(const char* script, const char* window, int32_t number) {
    C_PlayerProgress* progress = CreatePlayerProgress();
    progress->SetCurrentStageIndex(2);
    progress->SetScenePuzzleIndex(number);
    mStack.script->DoLuaString(TString((std::string("DoModal('") + script + "')").c_str()));
    Frame();
    mStack.DrainLoader();
    return mStack.root->FindChild(window, -1);
  }
  void Close() { mStack.CloseScreens(); }
  void Frame() {
    mStack.Frame(kFrameMs, 0);
    mStack.device->Present();
  }
  void Pointer(int kind, const TPoint& at) { mStack.Pointer(kind, at); }
  // Waits until the drawn frames are really drawn.
  void Finish() {
    uint32_t pixel = 0;
    mStack.device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);
    benchmark::DoNotOptimize(pixel);
  }

  bool ready = false;
  std::string error;

 private:
  GameStack mStack;
};

Stage* gStage = nullptr;

Stage* GetStage(benchmark::State& state) {
  if (!gStage) gStage = new Stage;
  if (!gStage->ready) {
    state.SkipWithError(gStage->error.c_str());
    return nullptr;
  }
  return gStage;
}

// ---- spinning pictures ---------------------------------------------------------

// BM_SpinFrame: the secret room's board (the background layer and six rings,
// every ring turned) while ring 3 is dragged: one pointer move through the
// gearing (it turns rings 1, 4 and 5 too), then the frame drawn and presented.
void BM_SpinFrame(benchmark::State& state) {
  Stage* stage = GetStage(state);
  if (!stage) return;
  auto* screen = dynamic_cast<C_SpinPuzzle*>(
      stage->Open("scripts/mcg_spin_secretroom.lua", "mcg_spin_secretroom", 2));
  if (!screen || !screen->IsPlaying() || screen->GetRingCount() != 6) {
    state.SkipWithError("the secret room's board did not open");
    return;
  }
  for (int k = 0; k < screen->GetRingCount(); ++k) screen->GetRing(k).SetRotation(0.5f + 0.3f * static_cast<float>(k));
  const TPoint centre = screen->GetBoard().centre;
  const double radius = (screen->GetBoard().radii.radius[3] + screen->GetBoard().radii.radius[4]) / 2.0;
  auto at = [&](double bearing) {
    return TPoint(centre.x + static_cast<int32_t>(std::lround(radius * std::sin(bearing))),
                  centre.y - static_cast<int32_t>(std::lround(radius * std::cos(bearing))));
  };
  double bearing = 1.0;
  stage->Pointer(kEventMouseDown, at(bearing));
  stage->Pointer(kEventMouseMove, at(bearing));
  double cpu = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    bearing += 0.05;
    if (bearing > 2.5) bearing = 1.0;
    stage->Pointer(kEventMouseMove, at(bearing));
    stage->Frame();
    cpu += ThreadCpuSeconds() - start;
    ++frames;
    state.PauseTiming();
    stage->Finish();
    state.ResumeTiming();
  }
  const bool turned = screen->GetRing(1).GetRotation() != 0.8f;  // geared to ring 3
  stage->Pointer(kEventMouseUp, at(bearing));
  stage->Close();
  if (!turned) state.SkipWithError("the drag turned no geared ring");
  state.counters["cpu_ms/frame"] = frames ? cpu * 1000.0 / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_SpinFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  RegisterThreadNumber();  // the main thread is 0, as the game's start makes it
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete gStage;
  gStage = nullptr;
  SDL_Quit();
  return 0;
}
