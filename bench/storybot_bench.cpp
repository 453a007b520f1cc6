// The whole story played by the story bot from a new profile to the closing
// map, headless, in one run of the game (the game-run test's walk without
// its restarts): the bot clicks through every visit, puzzle, mini-game,
// cut-scene, dialog and map as a player does. The game's clock advances by
// one frame's time each frame without waiting for it, so the walk takes the
// processor time of its frames; "--real-time" runs the game at its own pace
// instead, waiting out every frame's period as a player's machine does.
// Reports the total wall time, each stage's time (its screens from its first
// entry to the next stage's, dialogs and the map after it included) with the
// frames it took, the slowest stage and the processor time of all threads.
// Goals, on llvmpipe: the whole story in under 5 minutes on the stepped clock
// (8 cores), and in under 10 at the engine's own pace.
//
// Run by hand: build/bench/bench_storybot [--real-time] (headless unless a
// video driver is named). The exit code is 0 when the walk reached the
// closing map cleanly.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>

#include "core/base/threadnumber.h"
#include "game/content/tables.h"
#include "support/tempdir.h"
#include "tests/game/shell/storywalk.h"

int main(int argc, char** argv) {
  bool realTime = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--real-time") == 0) {
      realTime = true;
    } else {
      std::fprintf(stderr, "usage: %s [--real-time]\n", argv[0]);
      return 2;
    }
  }
  RegisterThreadNumber();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // A player of our own: the profile, settings and log go to a fresh folder.
  TempDir temp;
  for (const char* sub : {"home", "data", "run"}) std::filesystem::create_directories(temp.Path() / sub);
  std::filesystem::permissions(temp.Path() / "run", std::filesystem::perms::owner_all);
  setenv("HOME", (temp.Path() / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (temp.Path() / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (temp.Path() / "run").c_str(), 1);

  storywalk::StoryWalk walk;
  storywalk::gDriver.maxUpdates = 400000;  // the whole story in one run
  storywalk::gDriver.realTime = realTime;
  storywalk::gDriver.onUpdate = [&](int n) {
    if (n == 1) storywalk::UseAWindow();
    walk.Step(n);
  };
  const auto start = std::chrono::steady_clock::now();
  int runs = 0, ended = 0;
  // The game ends only on the closing map; a run that stops short (a walk
  // that is stuck) ends the benchmark too.
  while (!walk.finished && runs < 2 && ended == 0) {
    walk.BeginRun();
    ended = storywalk::RunGame();
    ++runs;
  }
  walk.EndTiming();
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("%-6s %-5s %-5s %-28s %9s %8s %9s\n", "stage", "step", "kind", "name", "seconds", "frames", "ms/frame");
  std::pair<int, double> slowest{-1, 0.0};
  long frames = 0;
  for (const storywalk::StoryWalk::StageTime& t : walk.stageSeconds) {
    const StageRecord& record = gStageTable[t.stage];
    std::printf("%-6d %-5d %-5d %-28s %9.2f %8d %9.2f\n", t.stage, record.step, record.kind, record.name, t.seconds,
                t.updates, t.updates ? 1000.0 * t.seconds / t.updates : 0.0);
    if (t.seconds > slowest.second) slowest = {t.stage, t.seconds};
    frames += t.updates;
  }
  std::printf("\n%s clock: stages %zu, total %.1f s (%.1f min), %ld frames, slowest stage %d (%s) %.1f s\n",
              realTime ? "real-time" : "stepped", walk.stageSeconds.size(), total, total / 60.0, frames, slowest.first,
              slowest.first >= 0 ? gStageTable[slowest.first].name : "-", slowest.second);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  std::printf("processor time of all threads: user %.1f s, system %.1f s\n", seconds(usage.ru_utime),
              seconds(usage.ru_stime));
  std::printf("reached the closing map: %s; failures %zu\n", walk.finished ? "yes" : "no", walk.failures.size() + walk.bot.failures.size());
  for (const std::string& failure : walk.failures) std::printf("  %s\n", failure.c_str());
  for (const std::string& failure : walk.bot.failures) std::printf("  bot: %s\n", failure.c_str());
  if (!storywalk::gDriver.stuck.empty()) std::printf("stuck: %s\n", storywalk::gDriver.stuck.c_str());
  return walk.finished && walk.failures.empty() && walk.bot.failures.empty() ? 0 : 1;
}
