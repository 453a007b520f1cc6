#include "core/gamestate/playtimefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/base/byteorder.h"
#include "core/base/log.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kPlayTimeBytes = 4;

}  // namespace

bool ReadPlayTimeFile(const TString& path, uint32_t& ms) {
  if (path.IsEmpty()) return false;
  std::error_code error;
  const fs::file_status status = fs::status(path.CStr(), error);
  if (!fs::exists(status)) return false;
  if (!fs::is_regular_file(status)) {
    WriteLog("Warning: the play time file %s is not a file; the play time is not read", path);
    return false;
  }
  FILE* file = std::fopen(path.CStr(), "rb");
  if (!file) {
    WriteLog("Warning: the play time file %s cannot be read: %s", path, std::strerror(errno));
    return false;
  }
  // One byte more than wanted tells a longer file from one of 4 bytes.
  uint8_t bytes[kPlayTimeBytes + 1];
  const size_t got = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  if (got != kPlayTimeBytes) {
    WriteLog("Warning: the play time file %s is not 4 bytes long; it is kept as it is and not read", path);
    return false;
  }
  ms = ReadLittleEndian32(bytes);
  return true;
}

bool WritePlayTimeFile(const TString& path, uint32_t ms) {
  if (path.IsEmpty()) return false;
  std::string partial = std::string(path.View()) + ".XXXXXX";
  const int fd = mkostemp(partial.data(), O_CLOEXEC);
  if (fd < 0) {
    WriteLog("ERROR: the play time cannot be written beside %s: %s", path, std::strerror(errno));
    return false;
  }
  uint8_t bytes[kPlayTimeBytes];
  WriteLittleEndian32(bytes, ms);
  bool written = write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes) && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (!written || std::rename(partial.c_str(), path.CStr()) != 0) {
    WriteLog("ERROR: the play time file %s cannot be written: %s", path, std::strerror(errno));
    unlink(partial.c_str());
    return false;
  }
  return true;
}
