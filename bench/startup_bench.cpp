// Process start to the end of the first presented frame, headless (offscreen
// video; dummy audio for the game, OpenAL without a device for LÖVE):
// - Velmorrow: the game on the build's data folder, to its first frame of the
//   main menu;
// - LoveEmpty and LovePictureFont: two LÖVE games (bench/love/startup/), an
//   empty one and one that loads one picture (the game's menu background) and
//   a TrueType font and draws them, with LÖVE's audio on;
// - VelmorrowBefore: another build of the game, when QZ_BEFORE_PROGRAM names
//   its program (before and after a change, in one run).
//
// Every start runs with the probe (startupprobe.cpp) put in front by
// LD_PRELOAD: at the end of the first buffer swap it writes the clocks and
// ends the process. The time is the wall clock from just before the process
// is spawned; the counters are the CPU time of all the process's threads, of
// its presenting thread and its page faults, all up to that point. Each
// program starts once untimed first (its folders made, files cached), in a
// home folder of the benchmark's own, whose user-dirs file names its desktop
// as a desktop session's does.
//
// Run by hand with repetitions, the programs in turn in each round and the
// medians at the end (bench/love/compare startup does this):
//   build/bench/bench_startup --benchmark_repetitions=9
//   --benchmark_enable_random_interleaving=true
//   --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Sample {
  double wallMs = 0, cpuMs = 0, mainMs = 0, faults = 0;
};

double MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The benchmark's own home, data and runtime folders, made once.
const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    char pattern[] = "/tmp/qz-startup-XXXXXX";
    const char* made = mkdtemp(pattern);
    std::filesystem::path root = made ? made : "/tmp/qz-startup";
    for (const char* sub : {"home", "home/Desktop", "data", "config", "run"})
      std::filesystem::create_directories(root / sub);
    std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all);
    // As a desktop session leaves it (xdg-user-dirs-update at login).
    std::ofstream(root / "config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";
    return root;
  }();
  return folder;
}

struct Program {
  std::string path;               // found on PATH when it has no "/"
  std::vector<std::string> args;  // after the program's name
  std::vector<std::string> env;   // added to the benchmark's environment
};

std::vector<std::string> ChildEnvironment(const Program& program, const std::string& report) {
  const std::filesystem::path& scratch = Scratch();
  std::vector<std::string> env = {
      "SDL_VIDEODRIVER=offscreen",
      "SDL_AUDIODRIVER=dummy",
      "ALSOFT_DRIVERS=null",
      "HOME=" + (scratch / "home").string(),
      "XDG_DATA_HOME=" + (scratch / "data").string(),
      "XDG_CONFIG_HOME=" + (scratch / "config").string(),
      "XDG_RUNTIME_DIR=" + (scratch / "run").string(),
      "LD_PRELOAD=" QZ_STARTUP_PROBE,
      "QZ_STARTUP_REPORT=" + report,
  };
  env.insert(env.end(), program.env.begin(), program.env.end());
  std::set<std::string> set;
  for (const std::string& entry : env) set.insert(entry.substr(0, entry.find('=')));
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    if (!set.count(text.substr(0, text.find('=')))) env.push_back(text);
  }
  return env;
}

// One start to the first frame; false with a reason when it did not get there.
bool StartOnce(const Program& program, Sample& sample, std::string& error) {
  const std::string report = (Scratch() / "report").string();
  std::filesystem::remove(report);
  std::vector<std::string> args = {program.path};
  args.insert(args.end(), program.args.begin(), program.args.end());
  const std::vector<std::string> env = ChildEnvironment(program, report);
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const double start = MonotonicNs();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    error = "cannot start " + program.path;
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);

  std::ifstream in(report);
  long long wall = 0, cpu = 0, main = 0, minor = 0, major = 0;
  if (!(in >> wall >> cpu >> main >> minor >> major)) {
    error = program.path + " ended without presenting a frame";
    return false;
  }
  sample.wallMs = (static_cast<double>(wall) - start) / 1e6;
  sample.cpuMs = static_cast<double>(cpu) / 1e6;
  sample.mainMs = static_cast<double>(main) / 1e6;
  sample.faults = static_cast<double>(minor + major);
  return true;
}

void RunStarts(benchmark::State& state, const Program& program) {
  static std::set<std::string> warmed;
  Sample sample;
  std::string error;
  const std::string key = program.path + (program.args.empty() ? "" : program.args.front());
  if (!warmed.count(key)) {
    if (!StartOnce(program, sample, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    warmed.insert(key);
  }
  Sample total;
  int64_t starts = 0;
  for (auto _ : state) {
    if (!StartOnce(program, sample, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(sample.wallMs / 1000.0);
    total.cpuMs += sample.cpuMs;
    total.mainMs += sample.mainMs;
    total.faults += sample.faults;
    ++starts;
  }
  if (starts == 0) return;
  state.counters["cpu_ms"] = total.cpuMs / static_cast<double>(starts);
  state.counters["main_ms"] = total.mainMs / static_cast<double>(starts);
  state.counters["faults"] = total.faults / static_cast<double>(starts);
}

bool HasLove() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  for (size_t at = 0; at <= folders.size();) {
    const size_t end = std::min(folders.find(':', at), folders.size());
    if (end > at && access((folders.substr(at, end - at) + "/love").c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

void Velmorrow(benchmark::State& state) { RunStarts(state, {QZ_GAME_PROGRAM, {}, {}}); }

void VelmorrowBefore(benchmark::State& state) {
  const char* before = std::getenv("QZ_BEFORE_PROGRAM");
  if (!before || !*before) {
    state.SkipWithError("QZ_BEFORE_PROGRAM names no program");
    return;
  }
  RunStarts(state, {before, {}, {}});
}

void LoveEmpty(benchmark::State& state) {
  if (!HasLove()) return state.SkipWithError("LÖVE is not installed (scripts/setup --bench)");
  RunStarts(state, {"love", {QZ_LOVE_GAMES "/empty"}, {}});
}

void LovePictureFont(benchmark::State& state) {
  if (!HasLove()) return state.SkipWithError("LÖVE is not installed (scripts/setup --bench)");
  RunStarts(state, {"love",
                    {QZ_LOVE_GAMES "/picture"},
                    {"QZ_LOVE_PICTURE=" QZ_LOVE_PICTURE, "QZ_LOVE_FONT=" QZ_LOVE_FONT}});
}

void Register(const char* name, void (*function)(benchmark::State&)) {
  benchmark::RegisterBenchmark(name, function)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

int main(int argc, char** argv) {
  Register("Startup/Velmorrow", Velmorrow);
  if (const char* before = std::getenv("QZ_BEFORE_PROGRAM"); before && *before)
    Register("Startup/VelmorrowBefore", VelmorrowBefore);
  Register("Startup/LoveEmpty", LoveEmpty);
  Register("Startup/LovePictureFont", LovePictureFont);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(Scratch(), ignored);
  return 0;
}
