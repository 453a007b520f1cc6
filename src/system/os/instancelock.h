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

  // $XDG_RUNTIME_DIR/qz-instance-<hash>.lock, or the temporary folder with the
  // user id in the name when that variable is unset; the hash is of the
  // program's canonical path.
  static std::string LockFilePath(const std::string& programPath);

 private:
  int mFd = -1;
};

}  // namespace sys::os
