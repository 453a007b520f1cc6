/*
 * Loads and stores the total play time as one small file. Both functions return false for an empty
 * path without a log line, and a read assigns the caller's number as its last step.
 */
#include "core/gamestate/playtimefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/byteorder.h"
#include "core/base/log.h"
#include "system/os/fileaccess.h"

namespace {

constexpr size_t kPlayTimeBytes = 4;

}  // namespace

bool ReadPlayTimeFile(const TString& path, uint32_t& ms) {
  if (path.IsEmpty()) return false;
  std::string refusal;
  bool missing = false;
  const int fd = sys::os::OpenRegularFile(std::string(path.View()), O_RDONLY, refusal, &missing);
  if (fd < 0) {
    if (!missing) WriteLog("Warning: the play time file %s cannot be read: %s", path, TString(refusal.c_str()));
    return false;
  }
  // One byte more than wanted tells a longer file from one of 4 bytes.
  uint8_t bytes[kPlayTimeBytes + 1];
  const size_t got = sys::os::ReadUpTo(fd, bytes, sizeof bytes);
  close(fd);
  if (got != kPlayTimeBytes) {
    WriteLog("Warning: the play time file %s is not 4 bytes long; it is kept as it is and not read", path);
    return false;
  }
  ms = ReadLittleEndian32(bytes);
  return true;
}

bool WritePlayTimeFile(const TString& path, uint32_t ms) {
  if (path.IsEmpty()) return false;
  // mkostemp needs the six X characters at the end and replaces them in this very string, so
  // partial afterwards holds the real name for rename and unlink.
  std::string partial = std::string(path.View()) + ".XXXXXX";
  const int fd = mkostemp(partial.data(), O_CLOEXEC);
  if (fd < 0) {
    WriteLog("ERROR: the play time cannot be written beside %s: %s", path, std::strerror(errno));
    return false;
  }
  uint8_t bytes[kPlayTimeBytes];
  WriteLittleEndian32(bytes, ms);
  // The data is flushed before the rename, so that after a crash the final name does not stand for
  // bytes still unwritten.
  bool written = write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes) && fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even when the write
  // failed.
  written = close(fd) == 0 && written;
  if (!written || std::rename(partial.c_str(), path.CStr()) != 0) {
    WriteLog("ERROR: the play time file %s cannot be written: %s", path, std::strerror(errno));
    unlink(partial.c_str());
    return false;
  }
  return true;
}
