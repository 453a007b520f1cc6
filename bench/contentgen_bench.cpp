// Making the stand-in content from nothing on two threads: today's manifest
// (the tables as they are) and one of the size the whole game will have,
// about 5,000 files (21 hidden-object visits with their backgrounds, items,
// masks, silhouettes and hotspots, the inventory with its faces and large
// copies, sound effects, tunes and animations); and a second run of each with
// nothing changed. Counters: files, MB written, files per second.
//
// Run by hand: build/bench/bench_contentgen
#include <benchmark/benchmark.h>

#include <filesystem>

#include "descriptions.h"
#include "game/content/manifest.h"
#include "plan.h"
#include "run.h"
#include "support/tempdir.h"

namespace {

// The needs of the tables as they stand, the smaller of the two loads.
std::vector<AssetNeed> TodaysNeeds() {
  std::vector<AssetNeed> needs;
  std::vector<std::string> errors;
  BuildManifest(needs, errors);
  return needs;
}

// Builds on the real sources rather than replacing them: every registered source adds its needs
// first, then the loops make 4,804 more builder calls (4,312 for the visits, 366 for the
// inventory, 126 for sounds, tunes and animations). A change to a loop bound changes the load, so
// times from before and after it no longer compare.
std::vector<AssetNeed> WholeGameNeeds() {
  ManifestBuilder b;
  for (const ManifestSource& source : GetManifestSources()) source.add(b);
  for (int visit = 0; visit < 21; ++visit) {
    const std::string folder = "graphics/ho_bench" + std::to_string(visit) + "/";
    const std::string from = "visit " + std::to_string(visit);
    b.Picture(folder + "bg.jpg", "background", "ho_bench" + std::to_string(visit), from, {800, 600});
    for (int item = 0; item < 82; ++item) {
      const std::string picture = folder + "item" + std::to_string(item);
      b.Picture(picture, "object", "bn_item" + std::to_string(item), from, {}, {120, 120});
      b.Mask(picture, from);
      // True for visits 2, 5, ... 20, so 7 of the 21 ask for shapes: 7 x 82 = 574 calls.
      if (visit % 3 == 2) b.Shape(picture, from);
    }
    for (int hotspot = 0; hotspot < 3; ++hotspot) {
      const std::string picture = folder + "hotspot" + std::to_string(hotspot);
      b.Picture(picture, "hotspot", "hs_bench" + std::to_string(hotspot), from);
      b.Mask(picture, from);
    }
    for (int layer = 0; layer < 5; ++layer)
      b.Picture(folder + "layer" + std::to_string(layer), "picture", "layer", from, {}, {400, 300});
    // The path is the same on every visit and only the from text differs, so these 42 calls name
    // one picture and its mask.
    b.Picture("graphics/gui/gem", "object", "gem", from);
    b.Mask("graphics/gui/gem", from);
  }
  for (int item = 0; item < 122; ++item) {
    const std::string picture = "graphics/inventory/inv" + std::to_string(item);
    b.Picture(picture, "object", "item " + std::to_string(item), "inventory");
    b.Variant(picture, "_over", "inventory");
    b.Big(picture, "inventory");
  }
  for (int sound = 0; sound < 80; ++sound)
    b.Add(AssetKind::kSound, SoundEffectAsset(std::to_string(100 + sound)), "sounds");
  for (int tune = 0; tune < 6; ++tune)
    b.Add(AssetKind::kMusic, "audio/bench_tune" + std::to_string(tune) + ".ogg?group=1", "tunes");
  for (int animation = 0; animation < 40; ++animation)
    b.Add(AssetKind::kAnimation, "graphics/anim_bench/a" + std::to_string(animation) + ".xml", "animations");
  return b.Needs();
}

// Descriptions and plan are made once, before the loop, and the same jobs serve every iteration;
// neither step is in the reported time.
void Generate(benchmark::State& state, const std::vector<AssetNeed>& needs) {
  content::Descriptions descriptions;
  std::string error;
  // Filled by position, so the order here has to follow the members of DescriptionFiles.
  const content::DescriptionFiles files = {QZ_DATA_SOURCE "/content/looks.txt", QZ_DATA_SOURCE "/sounds.txt",
                                           QZ_DATA_SOURCE "/animations", QZ_FONT_SOURCE_DIR,
                                           QZ_DATA_SOURCE "/content/inlays.txt"};
  std::vector<content::Job> jobs;
  // MakePlan runs only once the descriptions have loaded, and error then holds the message of
  // whichever step failed.
  if (!content::LoadDescriptions(files, descriptions, error) || !content::MakePlan(needs, descriptions, jobs, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Outside the loop because the counters below read them after it; they describe the last
  // iteration, not a mean.
  content::RunReport first, again;
  for (auto _ : state) {
    // A new folder each iteration holds both the output and the state file, so the first run finds
    // nothing to reuse.
    TempDir temp;
    content::RunOptions options;
    options.root = temp / "data";
    options.statePath = temp / "state.txt";
    options.fontPath = descriptions.fontPath;
    options.threads = static_cast<int>(state.range(0));
    // The second run takes the same options, hence the same root and state file, and starts only
    // if the first succeeded.
    if (!content::RunPlan(jobs, options, first, error) || !content::RunPlan(jobs, options, again, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Only the first run counts as the iteration's time; the unchanged run shows up in its own
    // counters.
    state.SetIterationTime(first.seconds);
  }
  state.counters["files"] = static_cast<double>(first.files);
  state.counters["MB"] = static_cast<double>(first.bytes) / 1e6;
  state.counters["files_per_s"] = static_cast<double>(first.files) / first.seconds;
  state.counters["unchanged_run_ms"] = again.seconds * 1000.0;
  state.counters["unchanged_made"] = static_cast<double>(again.filesMade);
}

void TodaysTables(benchmark::State& state) { Generate(state, TodaysNeeds()); }
void WholeGame(benchmark::State& state) { Generate(state, WholeGameNeeds()); }

// UseManualTime makes the benchmark report what SetIterationTime was given; Arg is the thread
// count.
BENCHMARK(TodaysTables)->Arg(2)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
// One and two threads, to show what the second one gains.
BENCHMARK(WholeGame)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
