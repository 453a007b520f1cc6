/*
 * Hashes each job's recipe together with the tool's fingerprint, compares the result with what the
 * last run recorded for the job's outputs, and makes only the jobs that differ or lack a file. The
 * worker threads share an atomic job counter and a locked list of failures. Cleanup, totals and
 * the new state file follow once the workers are joined, because those steps need to know which
 * jobs failed.
 */
#include "run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "picture.h"

namespace content {
namespace {

using State = std::map<std::string, uint64_t>;  // file -> recipe

// A state file that can't be opened gives an empty state, so every job with outputs runs. The name
// is what follows the first blank, so it may hold blanks itself.
State ReadState(const std::string& path) {
  State state;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    uint64_t recipe = 0;
    // A damaged state file never makes the run remove anything outside the folder.
    const std::string file = line.substr(blank + 1);
    if (std::sscanf(line.c_str(), "%" SCNx64, &recipe) == 1 && IsDataFolderName(file)) state[file] = recipe;
  }
  return state;
}

bool WriteState(const std::string& path, const State& state, std::string& error) {
  std::ostringstream text;
  char hex[24];
  for (const auto& [file, recipe] : state) {
    std::snprintf(hex, sizeof hex, "%016" PRIx64, recipe);
    text << hex << ' ' << file << '\n';
  }
  const std::string bytes = text.str();
  // Written beside the old file and then renamed over it, so a write that fails halfway leaves the
  // old state readable.
  const std::string temporary = path + ".new";
  if (!WriteBytes(temporary, bytes.data(), bytes.size(), error)) return false;
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);
  if (failure) error = path + ": " + failure.message();
  return !failure;
}

}  // namespace

uint64_t FileFingerprint(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  uint64_t hash = TextHash("");
  char buffer[1 << 16];
  // The last, short block makes read fail but still leaves a count: 70000 bytes are hashed as
  // 65536 and then 4464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    hash = TextHash(std::string_view(buffer, static_cast<size_t>(in.gcount())), hash);
  return hash;
}

bool RunPlan(const std::vector<Job>& jobs, const RunOptions& options, RunReport& report, std::string& error) {
  const auto start = std::chrono::steady_clock::now();
  report = RunReport();
  const State old = ReadState(options.statePath);
  State next;
  std::vector<const Job*> todo;
  for (const Job& job : jobs) {
    const uint64_t recipe = TextHash(std::to_string(options.fingerprint), job.recipe);
    bool current = true;
    for (const std::string& output : job.outputs) {
      auto found = old.find(output);
      std::error_code failure;
      current = current && found != old.end() && found->second == recipe &&
                std::filesystem::exists(options.root + "/" + output, failure);
      // Recorded for a job already known to be stale too, so the loop has no early exit. A job
      // without outputs stays current and is never run.
      next[output] = recipe;
    }
    if (!current) todo.push_back(&job);
  }

  std::atomic<size_t> nextJob{0};
  std::mutex failureLock;
  std::vector<std::string> failures;  // in the order they happened
  std::set<const Job*> failed;
  auto work = [&] {
    LabelFont font;
    std::string why;
    const bool fontOpen = font.Open(options.fontPath, why);
    // Each index is handed out once. A thread whose font didn't open still takes jobs and fails
    // them with the font's message.
    for (size_t i; (i = nextJob++) < todo.size();) {
      const Job& job = *todo[i];
      if (fontOpen && job.make(options.root, font, why)) continue;
      std::lock_guard lock(failureLock);
      failures.push_back(job.what + ": " + why);
      failed.insert(&job);
    }
  };
  // The calling thread works as well: 4 threads allowed and 2 jobs to make give 2, of which one is
  // started here.
  const int threads = std::max(1, std::min<int>(options.threads, static_cast<int>(todo.size())));
  std::vector<std::thread> workers;
  for (int i = 1; i < threads; ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();

  // A failed job's files are not current: the next run makes them again.
  for (const Job* job : failed)
    for (const std::string& output : job->outputs) next.erase(output);
  for (const auto& [file, recipe] : old) {
    // The failed jobs' outputs are already gone from next, so those recorded by an earlier run are
    // removed here too.
    if (next.count(file)) continue;
    std::error_code failure;
    if (std::filesystem::remove(options.root + "/" + file, failure)) ++report.filesRemoved;
  }
  for (const Job& job : jobs)
    for (const std::string& output : job.outputs) {
      std::error_code failure;
      const auto size = std::filesystem::file_size(options.root + "/" + output, failure);
      if (!failure) report.bytes += size;
      ++report.files;
    }
  report.jobsRun = todo.size();
  report.jobsSkipped = jobs.size() - todo.size();
  for (const Job* job : todo) report.filesMade += job->outputs.size();
  std::string stateError;
  // Written after failures as well, so the jobs that succeeded can be skipped next time.
  const bool stateWritten = WriteState(options.statePath, next, stateError);
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!failures.empty()) {
    // A few in full, so that one run shows what a change of sizes broke.
    constexpr size_t kShown = 12;
    std::sort(failures.begin(), failures.end());
    for (size_t i = 0; i < failures.size() && i < kShown; ++i) error += (i ? "\n" : "") + failures[i];
    if (failures.size() > kShown) error += "\n... and " + std::to_string(failures.size() - kShown) + " more";
    return false;
  }
  if (!stateWritten) error = stateError;
  return stateWritten;
}

}  // namespace content
