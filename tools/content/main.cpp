// contentgen: makes the stand-in content of the data folder from the content
// manifest and the descriptions.
//
//   contentgen --manifest <file> --looks <file> --sounds <file>
//              --animations <folder> --fonts <folder> --out <data folder>
//              --state <file> [--inlays <file>] [--jobs <n>] [--stamp <file>]
//
// Only what changed is made again (run.h). Any problem ends it with a message
// naming the file and line, and exit code 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

#include "descriptions.h"
#include "plan.h"
#include "run.h"

namespace {

bool ReadManifest(const std::string& path, std::vector<AssetNeed>& needs, std::string& error) {
  std::string text;
  if (!content::ReadTextFile(path, text)) {
    error = path + ": missing (run the manifest exporter first)";
    return false;
  }
  if (ParseManifest(text, needs, error)) return true;
  error = path + ": " + error;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  for (const char* required : {"--manifest", "--looks", "--sounds", "--animations", "--fonts", "--out", "--state"})
    if (!options.count(required) || argc % 2 == 0) {
      std::cerr << "usage: contentgen --manifest <file> --looks <file> --sounds <file> --animations <folder> "
                   "--fonts <folder> --out <data folder> --state <file> [--inlays <file>] [--jobs <n>] [--stamp <file>]\n";
      return 2;
    }
  std::string error;
  std::vector<AssetNeed> needs;
  content::Descriptions descriptions;
  std::vector<content::Job> jobs;
  if (!ReadManifest(options["--manifest"], needs, error) ||
      !content::LoadDescriptions({options["--looks"], options["--sounds"], options["--animations"], options["--fonts"],
                                  options["--inlays"]},
                                 descriptions, error) ||
      !content::MakePlan(needs, descriptions, jobs, error)) {
    std::cerr << "contentgen: " << error << "\n";
    return 1;
  }
  content::RunOptions run;
  run.root = options["--out"];
  run.statePath = options["--state"];
  run.fontPath = descriptions.fontPath;
  run.threads = options.count("--jobs") ? std::max(1, std::atoi(options["--jobs"].c_str())) : 2;
  run.fingerprint = content::FileFingerprint("/proc/self/exe");
  content::RunReport report;
  if (!content::RunPlan(jobs, run, report, error)) {
    std::cerr << "contentgen: " << error << "\n";
    return 1;
  }
  std::printf("contentgen: %zu of %zu files made (%zu removed), %zu files, %.1f MB in all, %.2f s\n", report.filesMade,
              report.files, report.filesRemoved, report.files, static_cast<double>(report.bytes) / 1e6,
              report.seconds);
  if (options.count("--stamp")) std::ofstream(options["--stamp"]) << report.files << " files\n";
  return 0;
}
