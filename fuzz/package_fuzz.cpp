// Packages: the directory read at mount time, then every entry it registered
// opened and read to its end through the file layer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/files/file.h"
#include "core/files/package.h"
#include "core/files/pathalias.h"
#include "support/fuzzfolder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Package paths are relative to the working folder ("::assets/...").
  std::filesystem::current_path(FuzzFolder::Path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolder::Write(FuzzFolder::Path() / "assets/fuzz.qzp",
                    std::string_view(reinterpret_cast<const char*>(data), size));
  MountPackages("assets");
  std::vector<TString> names;
  for (TString name; FindNextAlias("", name, true) && names.size() < 64;) names.push_back(name);
  char buffer[512];
  for (const TString& name : names) {
    TFile file;
    if (!file.Open(name, kFileRead)) continue;
    while (file.Read(buffer, sizeof buffer) == sizeof buffer) {
    }
  }
  ClearAliases();
  UnmountAllPackages();
  return 0;
}
