// Engine names resolved through the alias map and the folder prefixes. A name
// under a prefix or "::" must never resolve outside its folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/files/pathalias.h"
#include "support/fuzzfolder.h"
#include "support/fuzzinput.h"

namespace {

std::string gUser, gCommon, gDesktop;

bool HasParentStep(std::string_view path) {
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    if (path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start) == "..") return true;
    if (slash == std::string_view::npos) return false;
    start = slash + 1;
  }
}

[[noreturn]] void Escaped(const TString& name, const TString& path) {
  std::fprintf(stderr, "pathalias: %s resolved outside its folder: %s\n", name.CStr(), path.CStr());
  std::abort();
}

// A disk path made from a prefix stays below that prefix's folder; one made
// from "::" stays relative and below the working folder.
void CheckInside(const TString& name, const TResolvedPath& resolved) {
  if (resolved.kind != TPathKind::Disk) return;
  const TString key = NormaliseEngineName(name);
  std::string_view path = resolved.path.View();
  std::string_view rest;
  bool fromPrefix = false;
  for (const std::string* folder : {&gUser, &gCommon, &gDesktop}) {
    if (path.starts_with(*folder + "/")) {
      rest = path.substr(folder->size() + 1);
      fromPrefix = true;
    }
  }
  if (fromPrefix) {
    if (rest.starts_with('/') || HasParentStep(rest)) Escaped(name, resolved.path);
    return;
  }
  // Otherwise only the alias map (trusted values) or "::" can give a disk path.
  if (path == "kept/alias.txt") return;
  if (path.starts_with('/') || HasParentStep(path)) Escaped(name, resolved.path);
  if (key.View().find("::") == std::string_view::npos) Escaped(name, resolved.path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto& root = FuzzFolder::Path();
  for (const char* folder : {"work/a/b", "user/sub", "common", "desktop"})
    std::filesystem::create_directories(root / folder);
  FuzzFolder::Write(root / "work/a/b/c.txt", "c");
  FuzzFolder::Write(root / "work/top.txt", "t");
  FuzzFolder::Write(root / "user/sub/u.txt", "u");
  FuzzFolder::Write(root / "secret.txt", "s");
  std::filesystem::current_path(root / "work");
  gUser = (root / "user").string();
  gCommon = (root / "common").string();
  gDesktop = (root / "desktop").string();
  SetDataFolders(TString(gUser), TString(gCommon), TString(gDesktop));
  SetAlias("Kept/Alias.txt", "kept/alias.txt");
  SetAlias("memory.bin", "&1,4");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  const TString name(input.Rest());
  const bool forReading = (flags & 1) != 0;
  CheckInside(name, ResolveEnginePath(name, forReading));
  (void)ResolvePath(name, !forReading);
  (void)FileExists(name);
  if (flags & 2) {
    TString found;
    for (int i = 0; i < 8 && FindNextAlias(name, found, (flags & 4) != 0); ++i) {
    }
  }
  return 0;
}
