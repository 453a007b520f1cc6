#include "system/os/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace sys::os {

namespace {

uint64_t Fnv1a(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string InstanceLock::LockFilePath(const std::string& programPath) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(programPath, error);
  std::string key = error ? programPath : canonical.string();

  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(key)));

  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && fs::is_directory(runtime, error)) {
    return (fs::path(runtime) / ("qz-instance-" + std::string(hash) + ".lock")).string();
  }
  fs::path temp = fs::temp_directory_path(error);
  if (error) temp = "/tmp";
  return (temp / ("qz-instance-" + std::to_string(getuid()) + "-" + hash + ".lock")).string();
}

InstanceLock::Result InstanceLock::Acquire(const std::string& programPath) {
  if (mFd >= 0) return Result::kAcquired;
  // O_NOFOLLOW: in a shared temporary folder the name could have been planted
  // as a link to someone else's file.
  int fd = open(LockFilePath(programPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Result::kFailed;
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    bool held = errno == EWOULDBLOCK;
    close(fd);
    return held ? Result::kAlreadyRunning : Result::kFailed;
  }
  mFd = fd;
  return Result::kAcquired;
}

void InstanceLock::Release() {
  if (mFd < 0) return;
  close(mFd);  // closing the only descriptor drops the lock
  mFd = -1;
}

}  // namespace sys::os
