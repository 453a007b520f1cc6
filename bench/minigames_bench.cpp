// The mini-game screens on the build's data folder, headless, as the game
// runs them: one frame (the update and the draw of the whole screen) at each
// game's busiest, beside the same screen with the game window hidden, so that
// only the frame buttons, the skip button and the cover draw (cover:1). The
// game's share of a frame is the difference. cpu_ms/frame is the main
// thread's own CPU time (llvmpipe's rasteriser threads are not in it). A
// hidden game window is not drawn and takes no pointer events, so what moves
// in its drawing (falling beads, rolling pearls) stands still under cover:1.
//
// - BM_ColorRipple: the pond while the ripple spreads after a pick (the
//   flood has just recoloured the region; 121 cells, the water, the ripple).
// - BM_DifferenceAllFound: a board with all fifteen differences found (thirty
//   copies and the common items in both pictures, the found effects).
// - BM_FishingnetDragFrame: the net while a knot is dragged, a move per frame.
// - BM_FishingnetDragMove: the move alone: the crossings of every rope
//   tested and the strips of every shown rope cut again.
// - BM_ThreadbeadsSettle: the bead board emptied and dealt anew, every column
//   falling and refilling from the spawn row until the board is full.
// - BM_PathfinderRolling: a pearl rolling down its way and on its curve
//   home, the tiles of the way lit; the next pearl's way is turned by the
//   bot's planning between runs.
// - BM_PicturePuzzleDrag: the largest jigsaw with every piece loose, one held
//   and moved every frame.
// - BM_SuperposeRub: the brush rubbing where dirt overlays lie over each
//   other, a move per frame, with the dust it raises and the tool cursor.
// - BM_MikadoCut: the pile just after cuts, the leaves falling over the
//   clearing's air, a cut every 20 frames.
// - BM_PearlmakingDrag: a jewellery part dragged across the others, a move
//   per frame.
//
// Run by hand: build/bench/bench_minigames (headless unless a video driver is named).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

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
#include "game/minigames/mikadologic.h"
#include "game/minigames/pathfinderbot.h"  // tests/: the bot's planning turns the next way
#include "game/minigames/pathfinderlogic.h"
#include "game/minigames/pearlmakinglogic.h"
#include "game/minigames/picturepuzzlelogic.h"
#include "game/minigames/superposelogic.h"
#include "game/minigames/threadbeadslogic.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/screens/customcursor.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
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
  options.drawEvery = 1;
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

// A point of the entity's picture where the click plane holds the value,
// from its middle out, above the frame buttons.
std::optional<TPoint> GripOf(const C_Entity& entity, int32_t value) {
  const TVec2 at = entity.GetPosition();
  const int32_t w = entity.GetPictureWidth(), h = entity.GetPictureHeight();
  for (int32_t dy = 0; dy < h; ++dy)
    for (int32_t dx = 0; dx < w; ++dx) {
      const TPoint point(static_cast<int32_t>(at.x) + (w / 2 + dx) % w, static_cast<int32_t>(at.y) + (h / 2 + dy) % h);
      if (point.y < 550 && GetClickId(point) == value) return point;
    }
  return std::nullopt;
}

// Tries the test with a frame between tries; whether it held within the frames.
template <typename Test>
bool FramesUntil(GameStack& stack, Test test, int frames = 100) {
  for (int n = 0; n < frames; ++n) {
    if (test()) return true;
    stack.Frame(kFrameMs, 0xFF000000);
    stack.DrainLoader();
  }
  return test();
}

// Presses on the grip (the move first, as a player's hand gets there).
void PressAt(GameStack& stack, const TPoint& at) {
  stack.Pointer(kEventMouseMove, at);
  stack.Pointer(kEventMouseDown, at);
}

void SetCpuCounter(benchmark::State& state, double cpu) {
  state.counters["cpu_ms/frame"] = cpu * 1000.0 / static_cast<double>(state.iterations());
}

// A drag: the pointer moved, then the frame; both timed, the move's own
// CPU seconds added to moveCpu as well.
double DragFrame(GameStack& stack, benchmark::State& state, const TPoint& at, double& moveCpu) {
  const double start = ThreadCpuSeconds();
  stack.Pointer(kEventMouseMove, at);
  const double move = ThreadCpuSeconds() - start;
  moveCpu += move;
  return move + TimedFrame(stack, state);
}

void SetMoveCounter(benchmark::State& state, double moveCpu) {
  state.counters["move_ms"] = moveCpu * 1000.0 / static_cast<double>(state.iterations());
}

void BM_ThreadbeadsSettle(benchmark::State& state) {
  using Game = C_MG_ThreadbeadsLogic;
  GameStack stack;
  auto* game = dynamic_cast<Game*>(OpenGame(stack, state, 63, "scripts/mg_threadbeads.lua"));
  if (!game) return;
  // Every bead gone and the spawn row dealt: all eight columns fall and fill.
  auto deal = [&] {
    game->RemoveAllBeads();
    game->NewBoard();
    game->SetState(Game::kStateSettle);
  };
  deal();
  HideForCover(*game, state);
  double cpu = 0;
  int settleFrames = 0;
  size_t mostBeads = 0;
  for (auto _ : state) {
    if (game->GetState() != Game::kStateSettle) {
      state.PauseTiming();
      deal();
      state.ResumeTiming();
    }
    settleFrames += game->GetState() == Game::kStateSettle;
    cpu += TimedFrame(stack, state);
    mostBeads = std::max(mostBeads, game->GetBeads().size());
  }
  SetCpuCounter(state, cpu);
  state.counters["beads"] = static_cast<double>(mostBeads);
  const bool settling = settleFrames == static_cast<int>(state.iterations());
  stack.Stop();
  if (!settling) state.SkipWithError("a frame was not in the settling");
}
// About the frames one board takes to fill from empty.
BENCHMARK(BM_ThreadbeadsSettle)->ArgName("cover")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

bool IsRolling(const C_MG_PathfinderLogic& game) {
  return game.GetState() == C_MG_PathfinderLogic::kStateRolling ||
         game.GetState() == C_MG_PathfinderLogic::kStateArriving;
}

void BM_PathfinderRolling(benchmark::State& state) {
  GameStack stack;
  auto* game = dynamic_cast<C_MG_PathfinderLogic*>(OpenGame(stack, state, 51, "scripts/mg_pathfinder.lua"));
  if (!game) return;
  PuzzlePointer pointer;
  pointer.down = [&](const TPoint& at) { stack.Pointer(kEventMouseDown, at); };
  pointer.move = [&](const TPoint& at) { stack.Pointer(kEventMouseMove, at); };
  pointer.up = [&](const TPoint& at) { stack.Pointer(kEventMouseUp, at); };
  // The next waiting pearl's way turned tile by tile until it rolls.
  auto roll = [&] {
    game->AddFlags(TWindow::kVisible);
    for (int n = 0; n < 400 && !IsRolling(*game); ++n) {
      if (game->GetState() == C_MiniGame::kMGStatePlay && !PathfinderBotStep(*game, pointer)) break;
      stack.Frame(kFrameMs, 0xFF000000);
    }
    HideForCover(*game, state);
  };
  roll();
  double cpu = 0;
  int rollingFrames = 0;
  for (auto _ : state) {
    if (!IsRolling(*game)) {
      state.PauseTiming();
      roll();
      state.ResumeTiming();
    }
    rollingFrames += IsRolling(*game);
    cpu += TimedFrame(stack, state);
  }
  SetCpuCounter(state, cpu);
  const bool rolled = rollingFrames == static_cast<int>(state.iterations());
  stack.Stop();
  if (!rolled) state.SkipWithError("a frame had no pearl rolling");
}
BENCHMARK(BM_PathfinderRolling)->ArgName("cover")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PicturePuzzleDrag(benchmark::State& state) {
  using Game = C_MG_PicturePuzzleLogic;
  GameStack stack;
  // The third picture: the most pieces.
  auto* game = dynamic_cast<Game*>(OpenGame(stack, state, 74, "scripts/mg_picturepuzzle.lua"));
  if (!game) return;
  int32_t held = -1;
  FramesUntil(stack, [&] {
    for (int32_t i = 0; i < game->GetPieceCount() && held < 0; ++i)
      if (const std::optional<TPoint> grip = GripOf(game->GetPiece(i), i + 1)) {
        PressAt(stack, *grip);
        held = game->GetHeldPiece();
      }
    return held >= 0;
  });
  if (held < 0) {
    state.SkipWithError("no piece could be taken up");
    return;
  }
  HideForCover(*game, state);
  double cpu = 0, moveCpu = 0;
  int step = 0;
  for (auto _ : state) cpu += DragFrame(stack, state, DragPoint(step++), moveCpu);
  SetCpuCounter(state, cpu);
  SetMoveCounter(state, moveCpu);
  state.counters["pieces"] = static_cast<double>(game->GetPieceCount());
  bool loose = true;
  for (const C_ButtonEntity& piece : game->GetPieces()) loose = loose && !piece.IsDisabled();
  const bool holding = game->GetHeldPiece() == held && loose;
  stack.Stop();
  if (!holding) state.SkipWithError("the piece was dropped or one was placed");
}
BENCHMARK(BM_PicturePuzzleDrag)->ArgName("cover")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

// The number of dirt overlays not yet clean under the point.
int DirtUnder(const C_MG_SuperposeLogic& game, const TPoint& point) {
  int count = 0;
  for (const C_PictureEntity& dirt : game.GetDirt()) count += dirt.GetAlpha() > 0 && dirt.GetRect().Contains(point);
  return count;
}

// The point (on a 4-pixel grid) under the most overlays left.
TPoint DirtiestPoint(const C_MG_SuperposeLogic& game) {
  TPoint best(0, 0);
  int most = -1;
  for (int32_t y = 0; y < 550; y += 4)
    for (int32_t x = 0; x < 800; x += 4)
      if (const int n = DirtUnder(game, TPoint(x, y)); n > most) {
        most = n;
        best = TPoint(x, y);
      }
  return best;
}

void BM_SuperposeRub(benchmark::State& state) {
  using Game = C_MG_SuperposeLogic;
  GameStack stack;
  auto* game = dynamic_cast<Game*>(OpenGame(stack, state, 30, "scripts/mg_superpose.lua"));
  if (!game) return;
  FramesUntil(stack, [&] {
    if (const std::optional<TPoint> grip = GripOf(game->GetBrush(), game->GetBrush().GetId())) {
      PressAt(stack, *grip);
      stack.Pointer(kEventMouseUp, *grip);
    }
    return game->GetTool() == Game::kToolBrush;
  });
  if (game->GetTool() != Game::kToolBrush) {
    state.SkipWithError("the brush could not be taken up");
    return;
  }
  HideForCover(*game, state);
  // The tool in the hand is the game's own cursor window.
  if (state.range(0) == 1)
    for (auto it = TWindowManager::Instance()->GetTopWindows().Begin();
         !it->Equals(*TWindowManager::Instance()->GetTopWindows().End()); it->Next())
      if (it->Get() == game->GetToolCursor()) it->Get()->RemoveFlags(TWindow::kVisible);
  double cpu = 0, moveCpu = 0;
  int overlapFrames = 0, step = 0;
  state.counters["overlays"] = DirtUnder(*game, DirtiestPoint(*game));
  for (auto _ : state) {
    state.PauseTiming();
    // Held still the brush does not rub: a pixel aside every other move.
    TPoint at = DirtiestPoint(*game);
    at.x += step++ % 2;
    overlapFrames += DirtUnder(*game, at) >= 2;
    state.ResumeTiming();
    cpu += DragFrame(stack, state, at, moveCpu);
  }
  SetCpuCounter(state, cpu);
  SetMoveCounter(state, moveCpu);
  const bool rubbing = overlapFrames == static_cast<int>(state.iterations()) &&
                       game->GetTool() == Game::kToolBrush && game->GetState() == C_MiniGame::kMGStatePlay;
  stack.Stop();
  if (!rubbing) state.SkipWithError("a move was not over overlapping dirt with the brush");
}
// Fewer moves than it takes to rub the overlapping dirt clean.
BENCHMARK(BM_SuperposeRub)->ArgName("cover")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_MikadoCut(benchmark::State& state) {
  GameStack stack;
  auto* game = dynamic_cast<C_MG_MikadoLogic*>(OpenGame(stack, state, 39, "scripts/mg_mikado.lua"));
  if (!game) return;
  // The top branch cut where the blades name it; never the last, which wins.
  int cuts = 0;
  auto cut = [&] {
    const int32_t top = game->GetTopBranch();
    if (top <= 0) return;
    game->AddFlags(TWindow::kVisible);
    if (const std::optional<TPoint> grip = GripOf(game->GetBranch(top), top + 1)) {
      PressAt(stack, *grip);
      stack.Pointer(kEventMouseUp, *grip);
    }
    cuts += game->IsBranchCut(top);
    HideForCover(*game, state);
  };
  const bool gripped = FramesUntil(stack, [&] {
    const int32_t top = game->GetTopBranch();
    return top >= 0 && GripOf(game->GetBranch(top), top + 1).has_value();
  });
  if (!gripped) {
    state.SkipWithError("the top branch could not be found");
    return;
  }
  double cpu = 0;
  int frame = 0, wanted = 0;
  for (auto _ : state) {
    if (frame++ % 20 == 0) {
      state.PauseTiming();
      cut();
      ++wanted;
      state.ResumeTiming();
    }
    cpu += TimedFrame(stack, state);
  }
  SetCpuCounter(state, cpu);
  const bool cutting = cuts == wanted && game->GetState() == C_MiniGame::kMGStatePlay;
  stack.Stop();
  if (!cutting) state.SkipWithError("a branch was not cut");
}
// The leaves of a cut fall for 2.2 s, so every frame has some in the air.
BENCHMARK(BM_MikadoCut)->ArgName("cover")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_PearlmakingDrag(benchmark::State& state) {
  GameStack stack;
  auto* game = dynamic_cast<C_MG_PearlMakingLogic*>(OpenGame(stack, state, 91, "scripts/mg_pearlmaking.lua"));
  if (!game) return;
  const std::vector<C_ButtonEntity>& parts = game->GetPieces();
  int32_t held = -1;
  FramesUntil(stack, [&] {
    for (size_t i = 0; i < parts.size() && held < 0; ++i)
      if (parts[i].IsDisabled()) {
        continue;
      } else if (const std::optional<TPoint> grip = GripOf(parts[i], static_cast<int32_t>(i) + 1)) {
        PressAt(stack, *grip);
        held = game->GetHeldPiece();
      }
    return held >= 0;
  });
  if (held < 0) {
    state.SkipWithError("no part could be taken up");
    return;
  }
  const int32_t placed = game->GetPlacedCount();
  HideForCover(*game, state);
  double cpu = 0, moveCpu = 0;
  int step = 0;
  for (auto _ : state) cpu += DragFrame(stack, state, DragPoint(step++), moveCpu);
  SetCpuCounter(state, cpu);
  SetMoveCounter(state, moveCpu);
  state.counters["parts"] = static_cast<double>(parts.size());
  const bool holding = game->GetHeldPiece() == held && game->GetPlacedCount() == placed;
  stack.Stop();
  if (!holding) state.SkipWithError("the part was dropped or placed");
}
BENCHMARK(BM_PearlmakingDrag)->ArgName("cover")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  // The first game stack of a process finds its screens' pictures without
  // their sizes as their masks are read, so the masks are refused and
  // nothing can be taken up: one is started and stopped before the runs.
  {
    GameStack stack;
    GameStackOptions options;
    options.dataFolder = QZ_BUILD_DATA;
    if (stack.Start(options)) stack.Stop();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
