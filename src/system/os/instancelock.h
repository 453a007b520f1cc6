#pragma once
// One running copy per program: an exclusive flock on a lock file named from
// the program's path. The kernel drops the lock when the process ends, even on
// a crash, so a stale lock never blocks a start; the file itself is left in
// place. The descriptor is close-on-exec, so a program started from here (a
// browser) never inherits the lock.
#include <string>

namespace sys::os {

class InstanceLock {
 public:
  enum class Result {
    kAcquired,        // this is the only copy; the lock is held until Release
    kAlreadyRunning,  // another process holds the lock
    kFailed,          // the lock file could not be opened or locked
  };

  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  Result Acquire(const std::string& programPath);
  void Release();
  bool IsHeld() const { return mFd >= 0; }

  // qz-instance-<hash>.lock, the hash of the program's canonical path, in
  // $XDG_RUNTIME_DIR, else in the user's data folder (UserDataBaseFolder):
  // the first of them that the user owns and no one else may write in.
  // Empty when neither is such a folder; Acquire then fails. A lock file
  // that is not the user's own is never trusted: Acquire fails and leaves it.
  static std::string LockFilePath(const std::string& programPath);

 private:
  int mFd = -1;
};

}  // namespace sys::os
