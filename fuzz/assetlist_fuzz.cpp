// Asset-list files from data: the list text runs in the loader's private
// script, collects names from the file registry, gathers atlases and starts
// loading. The first line of the input names the group.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/base/log.h"
#include "core/files/memoryfile.h"
#include "core/script/assetloader.h"
#include "fuzz/support/luabudget.h"

namespace {

const char kFile[] = "x";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitLog(nullptr);
  // A small file registry for the masks to find.
  for (const char* name : {"ui/a.dat", "ui/ab.dat", "ui/b.dat", "ui/big/x.dat", "ui/deep/z.dat", "anim/walk.xml",
                           "anim/walk.dat", "anim/walk_01.dat", "anim/walkway.dat", "other/c.dat", "lists/other.lua"})
    RegisterMemoryFile(name, kFile, sizeof kFile - 1);
  // And a large folder, which lists go over again and again.
  for (int i = 0; i < 20000; ++i)
    RegisterMemoryFile(TString::Format("many/f%05d.dat", i), kFile, sizeof kFile - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t newline = input.find('\n');
  if (newline == std::string::npos || newline > 64) return 0;
  std::string group = input.substr(0, newline);
  std::string list = input.substr(newline + 1);
  SetFuzzScriptLimits();
  RegisterMemoryFile("lists/fuzz.lua", list.data(), static_cast<uint32_t>(list.size()));
  {
    TAssetLoader loader;
    loader.LoadList("lists/fuzz.lua", TString(group));
    loader.Start();
    loader.LoadList("lists/fuzz.lua", TString(group));
  }
  RegisterMemoryFile("lists/fuzz.lua", nullptr, 0);
  return 0;
}
