#pragma once
// Web addresses that a fuzz input posts never reach a browser: a stand-in
// xdg-open that does nothing is the one program on the path.
#include <cstdlib>
#include <filesystem>
#include <fstream>

inline void KeepBrowsersAway(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path program = folder / "xdg-open";
  std::ofstream(program) << "#!/bin/sh\nexit 0\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  setenv("PATH", folder.c_str(), 1);
}
