// The scene puzzles' screens on the build's data folder, headless, as the
// game runs them. One section per family.
//
// Inlay:
// - BM_InlayRelease: the release of the last piece into its hole on the
//   palace garden's board: the drop test against the click plane, the plane
//   painted again from the masks in memory and the scan of the whole plane
//   that finds no uncovered recess left (the win), with the win's effects.
//   Between releases, outside the timing, the piece is taken out again and
//   play resumes. celebration:1 plays the sound and the win's effects as the
//   game does; celebration:0 leaves them out, for the release's own cost.
//
// Mahjong:
// - BM_MahjongFreePair/deadend:0: the free-pair test on a fresh deal of the
//   66-tile layout (64 seeded deals in turn); deadend:1 on a board of that
//   layout left with tiles but no free pair, where the test looks at every
//   tile left.
// - BM_MahjongRedeal: the screen's redeal after a removal left no free pair:
//   the layout dealt again (66 tile entities), shuffled until a free pair
//   lies open, each shuffle checked.
//
// Spinning pictures:
// - BM_SpinFrame: the secret room's board (the background layer and six
//   rings, every ring turned) while ring 3 is dragged: one pointer move
//   through the gearing (it turns rings 1, 4 and 5 too), then the frame drawn
//   and presented. cpu_ms/frame is the main thread's own CPU time (llvmpipe's
//   rasteriser threads are not in it).
//
// Run by hand: build/bench/bench_puzzles (headless unless a video driver is named).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/base/random.h"
#include "core/platform/platform.h"
#include "core/script/windowscript.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/content/records.h"
#include "game/hiddenobject/puzzles/inlaypuzzle.h"
#include "game/hiddenobject/puzzles/mahjongboard.h"
#include "game/hiddenobject/puzzles/mahjongpuzzle.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
#include "support/gamestack.h"
#include "system/gfx/device.h"

namespace {

// The game stack on the build's data with the game's window types; false,
// with the benchmark skipped, when it does not start.
bool StartStack(GameStack& stack, benchmark::State& state) {
  GameStackOptions options;
  options.dataFolder = QZ_BUILD_DATA;
  options.drawEvery = 1;
  if (!stack.Start(options)) {
    state.SkipWithError(stack.GetError().c_str());
    return false;
  }
  RegisterGameWindowTypes();
  return true;
}

// ---- inlay -------------------------------------------------------------------

// A point where the piece shows, and where the pointer that holds it there
// lays it with its top-left at (x, y).
TPoint Grip(const C_MCG_InlayLogic& inlay, int32_t i) {
  const C_Entity& piece = inlay.GetPieces()[static_cast<size_t>(i)];
  for (int32_t y = 0; y < piece.GetPictureHeight(); ++y)
    for (int32_t x = 0; x < piece.GetPictureWidth(); ++x) {
      const TPoint at(static_cast<int32_t>(piece.GetPosition().x) + x, static_cast<int32_t>(piece.GetPosition().y) + y);
      if (GetClickId(at) == i + 1) return at;
    }
  return TPoint();
}

TPoint DropAt(const C_MCG_InlayLogic& inlay, int32_t i, const TPoint& grip, int32_t x, int32_t y) {
  const TVec2 at = inlay.GetPieces()[static_cast<size_t>(i)].GetPosition();
  return TPoint(x + grip.x - static_cast<int32_t>(at.x), y + grip.y - static_cast<int32_t>(at.y));
}

// The palace garden's holes (data/content/inlays.txt), by piece.
constexpr TPoint kGardenHoles[] = {{0, 0},     {440, 360}, {400, 280}, {360, 360}, {240, 360},
                                   {480, 280}, {640, 360}, {280, 280}, {200, 280}};

// The same screen without its sound and its win celebration (three effect
// scripts made at the win), to tell the release's own cost from theirs.
class SilentGarden : public C_MCG_InlayPGLogic {
 public:
  static TWindow* Create() { return new SilentGarden; }
  void PlaySound(const TString&, bool) override {}

 protected:
  void Win() override {
    mState = kStateWon;
    mTickCount = 0;
  }
};

void BM_InlayRelease(benchmark::State& state) {
  GameStack stack;
  if (!StartStack(stack, state)) return;
  if (state.range(0) == 0) stack.manager->RegisterWindowType("MCG_InlayPalacegardenWindow", SilentGarden::Create);
  GetUserSettings()->CreateNewUser("Bench");
  C_PlayerProgress* progress = CreatePlayerProgress();
  progress->SetCurrentStageIndex(2);
  progress->SetScenePuzzleIndex(4);
  stack.script->DoLuaString("DoModal('scripts/mcg_inlay_palacegarden.lua')");
  for (int i = 0; i < 3; ++i) stack.Frame(16, 0xFF000000);
  TWindow* window = stack.root->FindChild("mcg_inlay", -1);
  auto* inlay = window ? dynamic_cast<C_MCG_InlayLogic*>(window) : nullptr;
  if (!inlay || !inlay->IsPlaying()) {
    state.SkipWithError("the palace garden's inlay did not open");
    return;
  }
  constexpr int32_t kLast = 8;
  for (int32_t i = 1; i < kLast; ++i) {
    const TPoint grip = Grip(*inlay, i);
    inlay->OnMouseDown(grip);
    inlay->OnMouseUp(DropAt(*inlay, i, grip, kGardenHoles[i].x, kGardenHoles[i].y));
  }
  const TPoint grip = Grip(*inlay, kLast);
  const TPoint hole = DropAt(*inlay, kLast, grip, kGardenHoles[kLast].x, kGardenHoles[kLast].y);
  int64_t wins = 0;
  for (auto _ : state) {
    state.PauseTiming();
    inlay->SetState(C_PuzzleFrame::kStatePlay);
    inlay->OnMouseDown(grip);
    inlay->OnMouseMove(hole);
    state.ResumeTiming();
    inlay->OnMouseUp(hole);
    state.PauseTiming();
    wins += inlay->GetState() == C_PuzzleFrame::kStateWon;
    // Out again: let go off the board, it goes back to its start.
    inlay->SetState(C_PuzzleFrame::kStatePlay);
    inlay->OnMouseDown(Grip(*inlay, kLast));
    inlay->OnMouseUp(TPoint(760, 20));
    state.ResumeTiming();
  }
  state.counters["wins"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
  stack.Stop();
}
BENCHMARK(BM_InlayRelease)->ArgName("celebration")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- mahjong -------------------------------------------------------------------

C_MahjongBoard MahjongLayoutSix() {
  const MahjongLayoutLayer* layer0 = nullptr;
  const MahjongLayoutLayer* layer1 = nullptr;
  C_MahjongBoard board;
  if (C_MahjongBoard::FindLayout(6, layer0, layer1)) board.Build(*layer0, *layer1);
  return board;
}

// Pairs taken at random from deals until one leaves tiles but no free pair.
bool MahjongDeadEnd(C_MahjongBoard& out) {
  TRandom random;
  for (uint32_t seed = 1; seed < 10000; ++seed) {
    random.Seed(seed);
    C_MahjongBoard board = MahjongLayoutSix();
    board.Shuffle(random);
    while (board.GetTilesLeft() > 0 && board.HasFreePair()) {
      std::vector<int32_t> free;
      for (int32_t tile = 0; tile < board.GetTileCount(); ++tile) {
        const MahjongTile& t = board.GetTile(tile);
        if (board.IsOnBoard(tile) && board.IsTileFree(t.layer, t.cell % 9, t.cell / 9)) free.push_back(tile);
      }
      std::vector<std::pair<int32_t, int32_t>> pairs;
      for (size_t a = 0; a < free.size(); ++a)
        for (size_t b = a + 1; b < free.size(); ++b)
          if (board.GetTile(free[a]).kind == board.GetTile(free[b]).kind) pairs.emplace_back(free[a], free[b]);
      const auto& pair = pairs[random.NextUInt32() % pairs.size()];
      board.Remove(pair.first);
      board.Remove(pair.second);
    }
    if (board.GetTilesLeft() > 0) {
      out = board;
      return true;
    }
  }
  return false;
}

void BM_MahjongFreePair(benchmark::State& state) {
  std::vector<C_MahjongBoard> boards;
  if (state.range(0) == 0) {
    TRandom random;
    for (uint32_t seed = 1; seed <= 64; ++seed) {
      random.Seed(seed);
      boards.push_back(MahjongLayoutSix());
      boards.back().Shuffle(random);
    }
  } else {
    boards.emplace_back();
    if (!MahjongDeadEnd(boards.back())) {
      state.SkipWithError("no dead end found");
      return;
    }
  }
  size_t next = 0;
  int found = 0;
  for (auto _ : state) {
    const bool pair = boards[next].HasFreePair();
    benchmark::DoNotOptimize(pair);
    found += pair;
    next = (next + 1) % boards.size();
  }
  state.counters["tiles"] = boards[0].GetTilesLeft();
  state.counters["with_pair"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

void BM_MahjongRedeal(benchmark::State& state) {
  GameStack stack;
  if (!StartStack(stack, state)) return;
  stack.platform->GetRandom().Seed(29);
  C_PlayerProgress* progress = CreatePlayerProgress();
  progress->SetScenePuzzleIndex(6);
  stack.script->DoLuaString("DoModal('scripts/mcg_mahjong.lua')");
  TWindow* window = stack.root->FindChild("mcg_mahjong", -1);
  if (!window || !window->IsKindOf(C_MCG_MahjongLogic::ClassId())) {
    state.SkipWithError("the mahjong screen did not open");
    return;
  }
  auto* screen = static_cast<C_MCG_MahjongLogic*>(window);
  int withPair = 0;
  for (auto _ : state) {
    screen->BuildBoard();
    screen->Shuffle();
    withPair += screen->HasFreePair();
  }
  state.counters["tiles"] = static_cast<double>(screen->GetTiles().size());
  state.counters["with_pair"] = benchmark::Counter(withPair, benchmark::Counter::kAvgIterations);
  stack.Stop();
}

BENCHMARK(BM_MahjongFreePair)->ArgName("deadend")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MahjongRedeal)->Unit(benchmark::kMicrosecond);

// ---- spinning pictures -------------------------------------------------------

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_SpinFrame(benchmark::State& state) {
  GameStack stack;
  if (!StartStack(stack, state)) return;
  C_PlayerProgress* progress = CreatePlayerProgress();
  progress->SetCurrentStageIndex(2);
  progress->SetScenePuzzleIndex(2);
  stack.script->DoLuaString("DoModal('scripts/mcg_spin_secretroom.lua')");
  for (int i = 0; i < 3; ++i) stack.Frame(16, 0xFF000000);
  stack.DrainLoader();
  auto* screen = dynamic_cast<C_SpinPuzzle*>(stack.root->FindChild("mcg_spin_secretroom", -1));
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
  stack.Pointer(kEventMouseDown, at(bearing));
  stack.Pointer(kEventMouseMove, at(bearing));
  double cpu = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    bearing += 0.05;
    if (bearing > 2.5) bearing = 1.0;
    stack.Pointer(kEventMouseMove, at(bearing));
    stack.Frame(16, 0xFF000000);
    stack.device->Present();
    cpu += ThreadCpuSeconds() - start;
    state.PauseTiming();
    uint32_t pixel = 0;  // waits until the frame is really drawn
    stack.device->ReadBackBuffer(0, 0, 1, 1, &pixel, 1);
    benchmark::DoNotOptimize(pixel);
    state.ResumeTiming();
  }
  const bool turned = screen->GetRing(1).GetRotation() != 0.8f;  // geared to ring 3
  stack.Pointer(kEventMouseUp, at(bearing));
  state.counters["cpu_ms/frame"] = cpu * 1000.0 / static_cast<double>(state.iterations());
  stack.Stop();
  if (!turned) state.SkipWithError("the drag turned no geared ring");
}
BENCHMARK(BM_SpinFrame)->Unit(benchmark::kMillisecond)->Iterations(200);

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
