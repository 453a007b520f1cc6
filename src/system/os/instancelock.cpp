#include "system/os/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "system/os/datafolders.h"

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

// A folder no one but this user can write in: the user owns it and neither
// group nor others may write it. Elsewhere another user could plant the
// lock file under its well-known name and hold it.
bool IsOwnPrivateFolder(const std::string& folder) {
  struct stat info{};
  return !folder.empty() && folder[0] == '/' && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string InstanceLock::LockFilePath(const std::string& programPath) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(programPath, error);
  std::string key = error ? programPath : canonical.string();

  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
  const std::string name = "qz-instance-" + std::string(hash) + ".lock";

  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && IsOwnPrivateFolder(runtime)) return (fs::path(runtime) / name).string();
  const std::string data = UserDataBaseFolder();
  if (IsOwnPrivateFolder(data)) return (fs::path(data) / name).string();
  return {};
}

InstanceLock::Result InstanceLock::Acquire(const std::string& programPath) {
  if (mFd >= 0) return Result::kAcquired;
  const std::string path = LockFilePath(programPath);
  if (path.empty()) return Result::kFailed;
  // Opened for reading only (a lock needs no more), never through a link and
  // never blocking on a FIFO planted in its place.
  int fd = -1;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Result::kFailed;
  // Only a lock in a file of the user's own tells of another copy.
  struct stat info{};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return Result::kFailed;
  }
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
