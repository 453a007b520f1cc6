// The second process of the single-instance tests: takes the lock for the
// program path given. Exit 10: acquired; 11: another copy runs; 12: failed.
// With "hold", once acquired it writes "held" to stdout and waits to be killed.
#include <unistd.h>

#include <cstring>

#include "system/os/instancelock.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  sys::os::InstanceLock lock;
  sys::os::InstanceLock::Result result = lock.Acquire(argv[1]);
  if (result == sys::os::InstanceLock::Result::kAcquired && argc > 2 && std::strcmp(argv[2], "hold") == 0) {
    if (write(STDOUT_FILENO, "held\n", 5) != 5) return 2;
    for (;;) pause();
  }
  switch (result) {
    case sys::os::InstanceLock::Result::kAcquired: return 10;
    case sys::os::InstanceLock::Result::kAlreadyRunning: return 11;
    default: return 12;
  }
}
