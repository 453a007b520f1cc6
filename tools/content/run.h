#pragma once
// Running a plan incrementally. A state file beside the output keeps, for
// every file made, the recipe it was made from; a job whose files all exist
// with their recipe unchanged is skipped, and files made earlier that no job
// makes any more are removed. Jobs run on several threads, each with its own
// label font.
#include <cstdint>
#include <string>
#include <vector>

#include "plan.h"

namespace content {

struct RunOptions {
  std::string root;       // the data folder the outputs go to
  std::string statePath;  // the state file
  std::string fontPath;   // the labels' font
  int threads = 2;
  // Mixed into every recipe: a changed tool makes everything anew.
  uint64_t fingerprint = 0;
};

struct RunReport {
  size_t jobsRun = 0, jobsSkipped = 0;
  size_t filesMade = 0, filesRemoved = 0;
  size_t files = 0;    // all files of the plan
  uint64_t bytes = 0;  // their sizes together
  double seconds = 0;
};

// false with the first job's failure (the other jobs' work is kept).
bool RunPlan(const std::vector<Job>& jobs, const RunOptions& options, RunReport& report, std::string& error);

// A fingerprint of a file's bytes (the running tool's own program).
uint64_t FileFingerprint(const std::string& path);

}  // namespace content
