// The mini-game screens on the build's data folder, headless, as the game
// runs them: one frame (the update and the draw of the whole screen) at each
// game's busiest, beside the same screen with the game window hidden, so that
// only the frame buttons, the skip button and the cover draw (cover:1). The
// game's share of a frame is the difference. cpu_ms/frame is the main
// thread's own CPU time (llvmpipe's rasteriser threads are not in it).
//
// - BM_ColorRipple: the pond while the ripple spreads after a pick (the
//   flood has just recoloured the region; 121 cells, the water, the ripple).
// - BM_DifferenceAllFound: a board with all fifteen differences found (thirty
//   copies and the common items in both pictures, the found effects).
// - BM_FishingnetDragFrame: the net while a knot is dragged, a move per frame.
// - BM_FishingnetDragMove: the move alone: the crossings of every rope
//   tested and the strips of every shown rope cut again.
//
// Run by hand: build/bench/bench_minigames (headless unless a video driver is named).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/platform/platform.h"
#include "core/platform/platformevent.h"
#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/minigames/colorlogic.h"
#include "game/minigames/differencelogic.h"
#include "game/minigames/findminigame.h"
#include "game/minigames/fishingnetlogic.h"
#include "game/shell/clickplanes.h"
#include "game/shell/playerprogress.h"
#include "game/shell/usersettings.h"
#include "support/gamestack.h"
#include "system/gfx/device.h"

namespace {

constexpr uint32_t kFrameMs = 16;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The game stack with a player at the stage, the stage's screen opened and
// played up to its board (its help closed); null, with the benchmark
// skipped, when that fails.
C_MiniGame* OpenGame(GameStack& stack, benchmark::State& state, int32_t stage, const char* script) {
  GameStackOptions options;
  options.dataFolder = QZ_BUILD_DATA;
  if (!stack.Start(options)) {
    state.SkipWithError(stack.GetError().c_str());
    return nullptr;
  }
  RegisterGameWindowTypes();
  GetUserSettings()->CreateNewUser("Bench");
  stack.platform->GetRandom().Seed(3001);
  CreatePlayerProgress()->SetCurrentStageIndex(stage);
  stack.script->RunScript(script);
  C_MiniGame* game = FindMiniGameIn(stack.root);
  for (int n = 0; game && n < 200 && game->GetState() != C_MiniGame::kMGStatePlay; ++n) {
    if (TWindow* close = stack.root->FindChild("mghelpdialog", -1) ? stack.root->FindChild("close", -1) : nullptr) {
      const TRect r = close->GetScreenRect();
      stack.ClickAt(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    stack.Frame(kFrameMs, 0xFF000000);
  }
  stack.DrainLoader();
  if (!game || game->GetState() != C_MiniGame::kMGStatePlay) {
    state.SkipWithError("the game did not reach play");
    return nullptr;
  }
  return game;
}

// One frame drawn and presented, waited for; its main-thread CPU seconds.
double TimedFrame(GameStack& stack, benchmark::State& state) {
  const double start = ThreadCpuSeconds();
  stack.Frame(kFrameMs, 0xFF000000);
  stack.device->Present();
  const double cpu = ThreadCpuSeconds() - start;
  state.PauseTiming();
  uint32_t pixel = 0;  // waits until the frame is really drawn
  stack.device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);
  benchmark::DoNotOptimize(pixel);
  state.ResumeTiming();
  return cpu;
}

void HideForCover(C_MiniGame& game, benchmark::State& state) {
  if (state.range(0) == 1) game.RemoveFlags(TWindow::kVisible);
}

void BM_ColorRipple(benchmark::State& state) {
  GameStack stack;
  auto* game = dynamic_cast<C_MG_ColorLogic*>(OpenGame(stack, state, 17, "scripts/mg_color.lua"));
  if (!game) return;
  HideForCover(*game, state);
  // The region's own colour: the flood recolours it and never ends the game.
  auto pick = [&] {
    // The pond moves on only while it is drawn.
    game->AddFlags(TWindow::kVisible);
    const int32_t own = game->GetBoard().GetRegionColour() - 6;
    game->StartFlight(own - 1);
    game->SetState(C_MG_ColorLogic::kMGStateFlight);
    for (int n = 0; n < 200 && game->GetState() != C_MG_ColorLogic::kMGStateFlood; ++n)
      stack.Frame(kFrameMs, 0xFF000000);
    HideForCover(*game, state);
  };
  double cpu = 0;
  int rippleFrames = 0;
  for (auto _ : state) {
    if (game->GetState() != C_MG_ColorLogic::kMGStateFlood) {
      state.PauseTiming();
      pick();
      state.ResumeTiming();
    }
    rippleFrames += game->GetState() == C_MG_ColorLogic::kMGStateFlood;
    cpu += TimedFrame(stack, state);
  }
  state.counters["cpu_ms/frame"] = cpu * 1000.0 / static_cast<double>(state.iterations());
  const bool rippled = rippleFrames == static_cast<int>(state.iterations());
  stack.Stop();
  if (!rippled) state.SkipWithError("a frame was not in the ripple");
}
BENCHMARK(BM_ColorRipple)->ArgName("cover")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_DifferenceAllFound(benchmark::State& state) {
  GameStack stack;
  auto* game = dynamic_cast<C_MG_DifferenceLogic*>(OpenGame(stack, state, 22, "scripts/mg_difference.lua"));
  if (!game) return;
  const int32_t differences = static_cast<int32_t>(game->GetLeftDifferences().size());
  for (int32_t i = 0; i < differences; ++i) game->FindDifference(i);
  HideForCover(*game, state);
  double cpu = 0;
  for (auto _ : state) cpu += TimedFrame(stack, state);
  state.counters["cpu_ms/frame"] = cpu * 1000.0 / static_cast<double>(state.iterations());
  const bool won = game->GetDifferencesLeft() == 0 && game->GetState() == C_MiniGame::kMGStateWon;
  stack.Stop();
  if (!won) state.SkipWithError("the board was not left won and celebrating");
}
// Fewer frames than the 250 before the result dialog opens over the board.
BENCHMARK(BM_DifferenceAllFound)->ArgName("cover")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

// Knot 0 taken up at a pixel its mask owns.
bool HoldKnot(GameStack& stack, C_MG_FishingnetLogic& game) {
  const C_ButtonEntity& knot = game.GetKnot(0);
  const int32_t x0 = static_cast<int32_t>(knot.GetPosition().x), y0 = static_cast<int32_t>(knot.GetPosition().y);
  for (int32_t y = y0; y < y0 + 32; ++y)
    for (int32_t x = x0; x < x0 + 32; ++x)
      if (GetClickId(TPoint(x, y)) == knot.GetId()) {
        stack.Pointer(kEventMouseMove, TPoint(x, y));
        stack.Pointer(kEventMouseDown, TPoint(x, y));
        return game.GetHeldKnot() == 0;
      }
  return false;
}

// Back and forth across the board, crossing other ropes on the way.
TPoint DragPoint(int step) {
  const int leg = step % 200, along = leg < 100 ? leg : 200 - leg;
  return TPoint(180 + along * 5, 140 + along * 2);
}

void BM_FishingnetDragFrame(benchmark::State& state) {
  GameStack stack;
  auto* game = dynamic_cast<C_MG_FishingnetLogic*>(OpenGame(stack, state, 58, "scripts/mg_fishingnet.lua"));
  if (!game) return;
  if (!HoldKnot(stack, *game)) {
    state.SkipWithError("knot 0 could not be taken up");
    return;
  }
  HideForCover(*game, state);
  double cpu = 0;
  int step = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    stack.Pointer(kEventMouseMove, DragPoint(step++));
    cpu += ThreadCpuSeconds() - start;
    cpu += TimedFrame(stack, state);
  }
  state.counters["cpu_ms/frame"] = cpu * 1000.0 / static_cast<double>(state.iterations());
  const bool held = game->GetHeldKnot() == 0;
  stack.Stop();
  if (!held) state.SkipWithError("the knot was dropped");
}
BENCHMARK(BM_FishingnetDragFrame)->ArgName("cover")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_FishingnetDragMove(benchmark::State& state) {
  GameStack stack;
  auto* game = dynamic_cast<C_MG_FishingnetLogic*>(OpenGame(stack, state, 58, "scripts/mg_fishingnet.lua"));
  if (!game) return;
  if (!HoldKnot(stack, *game)) {
    state.SkipWithError("knot 0 could not be taken up");
    return;
  }
  int step = 0;
  for (auto _ : state) game->OnMouseMove(DragPoint(step++));
  const bool moved = game->GetKnot(0).GetPosition().x != 160.0f || game->GetKnot(0).GetPosition().y != 105.0f;
  stack.Stop();
  if (!moved) state.SkipWithError("the knot did not follow the drag");
}
BENCHMARK(BM_FishingnetDragMove)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
