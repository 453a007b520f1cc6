#include "system/os/fileaccess.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace sys::os {

bool PathExists(const std::string& path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

bool PathReadWrite(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK | W_OK) == 0; }

bool IsFolder(const std::string& path) {
  struct stat info{};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat info{};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool MakeFolder(const std::string& path) {
  if (path.empty()) return false;
  if (mkdir(path.c_str(), 0755) == 0) return true;
  return errno == EEXIST && IsFolder(path);
}

}  // namespace sys::os
