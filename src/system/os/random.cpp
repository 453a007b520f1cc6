/*
 * Fills a buffer from getrandom, looping because a call may deliver fewer bytes than asked or be
 * interrupted by a signal.
 */
#include "system/os/random.h"

#include <cerrno>
#include <sys/random.h>

namespace sys::os {

bool RandomBytes(void* buffer, size_t size) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    ssize_t got = getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace sys::os
