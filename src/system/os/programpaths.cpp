/*
 * Finds the program's own location and turns paths into absolute ones, with an empty string as the
 * sign of failure. ProgramFolder builds on ExecutablePath, and CanonicalPath falls back to
 * FullPath.
 */
#include "system/os/programpaths.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace sys::os {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  // readlink adds no terminating zero, so the length has to come from n.
  return std::string(buffer, static_cast<size_t>(n));
}

std::string ProgramFolder() {
  std::string path = ExecutablePath();
  size_t slash = path.rfind('/');
  // The slash is kept: "/opt/game/run" gives "/opt/game/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool SetCurrentFolder(const std::string& folder) { return !folder.empty() && chdir(folder.c_str()) == 0; }

std::string FullPath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return {};
  // Works on the text alone: "a/../b" in "/home" becomes "/home/b", even if "a" is a link.
  return full.lexically_normal().string();
}

std::string CanonicalPath(const std::string& path) {
  if (path.empty()) return {};
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return FullPath(path);
  std::string result(resolved);
  // Given a null buffer, realpath allocates the result with malloc, so it is freed here after the
  // copy.
  std::free(resolved);
  return result;
}

}  // namespace sys::os
