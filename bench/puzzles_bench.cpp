// The scene puzzles' screens, headless on the game stack over the build's
// data folder (made once for the process, only when a bench needs it), one
// section per family.
//
// Mahjong:
// - BM_MahjongFreePair/deadend:0: the free-pair test on a fresh deal of the
//   66-tile layout (64 seeded deals in turn); deadend:1 on a board of that
//   layout left with tiles but no free pair, where the test looks at every
//   tile.
// - BM_MahjongRedeal: the screen's redeal after a removal left no free pair:
//   the layout dealt again (66 tile entities), shuffled until a free pair
//   lies open, each shuffle checked.
//
// Run by hand: build/bench/bench_puzzles (headless unless a video driver is named).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/random.h"
#include "core/base/threadnumber.h"
#include "core/platform/platform.h"
#include "core/script/windowscript.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/content/records.h"
#include "game/hiddenobject/puzzles/mahjongboard.h"
#include "game/hiddenobject/puzzles/mahjongpuzzle.h"
#include "game/shell/playerprogress.h"
#include "support/gamestack.h"

namespace {

// The game's stack, made once.
class Stage {
 public:
  Stage() {
    GameStackOptions options;
    options.dataFolder = QZ_BUILD_DATA;
    options.encryptionKey = "benchkeysBNCH";
    options.pinDriver = false;
    if (!stack.Start(options)) {
      error = stack.GetError();
      return;
    }
    stack.manager->RegisterWindowType("MCG_MahjongWindow", C_MCG_MahjongLogic::Create);
    ready = true;
  }
  ~Stage() { stack.Stop(); }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  GameStack stack;
  bool ready = false;
  std::string error;
};
Stage* gStage = nullptr;

Stage* GetStage(benchmark::State& state) {
  if (!gStage) gStage = new Stage;
  if (!gStage->ready) state.SkipWithError(gStage->error.c_str());
  return gStage->ready ? gStage : nullptr;
}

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
  Stage* stage = GetStage(state);
  if (!stage) return;
  stage->stack.platform->GetRandom().Seed(29);
  C_PlayerProgress* progress = CreatePlayerProgress();
  progress->SetScenePuzzleIndex(6);
  stage->stack.script->DoLuaString("DoModal('scripts/mcg_mahjong.lua')");
  TWindow* window = stage->stack.root->FindChild("mcg_mahjong", -1);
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
  stage->stack.CloseScreens();
  DeletePlayerProgress();
}

BENCHMARK(BM_MahjongFreePair)->ArgName("deadend")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MahjongRedeal)->Unit(benchmark::kMicrosecond);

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
