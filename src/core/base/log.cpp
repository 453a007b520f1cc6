#include "core/base/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/os/deviceerror.h"

const char* const kLogWrapMarker = "\n\n\n\n ****************** LOG WRAP AROUND ******************\n\n\n\n";

namespace {

std::mutex gLogLock;
std::string gLogPath;
uint32_t gWritePosition = 0;
bool gWrapped = false;
bool gOnErrorOutput = false;  // lines go to the error output

// The ctime text without its newline.
std::string TimeText() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char text[64];
  size_t n = strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
  return std::string(text, n);
}

// A line the log file cannot take goes to the error output, so that what
// went wrong is still seen; the first one says why.
void ToErrorOutput(const std::string& line, const char* why) {
  if (!gOnErrorOutput)
    std::fprintf(stderr, "%s: the log file %s cannot be written (%s); the log goes here\n", TimeText().c_str(),
                 gLogPath.c_str(), why);
  gOnErrorOutput = true;
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void InitLog(const char* text) {
  std::lock_guard lock(gLogLock);
  if (!text) {
    gLogPath.clear();
    return;
  }
  if (std::strncmp(text, "__MEMORYMAX__", 13) == 0) return;
  std::string folder(text);
  if (folder.empty()) {
    gLogPath.clear();
    return;
  }
  mkdir(folder.c_str(), 0755);  // one level; failure leaves the writes to fail
  if (folder.back() != '/') folder += '/';
  gLogPath = folder + "logfile.txt";
  unlink(gLogPath.c_str());
  gWritePosition = 0;
  gWrapped = false;
  gOnErrorOutput = false;
}

void WriteLog(const TString& text) {
  std::lock_guard lock(gLogLock);
  if (gLogPath.empty()) return;
  std::string line = TimeText();
  line += ": ";
  line.append(text.CStr(), static_cast<size_t>(text.ByteLength()));
  line += '\n';
  FILE* file = std::fopen(gLogPath.c_str(), "r+be");
  if (!file) file = std::fopen(gLogPath.c_str(), "wbe");
  if (!file) {
    ToErrorOutput(line, std::strerror(errno));
    return;
  }
  // Until the first wrap, lines go to the end of the file, so that a line a
  // second copy of the program added (why it left) is kept.
  if (!gWrapped && std::fseek(file, 0, SEEK_END) == 0) {
    long end = std::ftell(file);
    if (end > static_cast<long>(gWritePosition)) gWritePosition = static_cast<uint32_t>(end);
  }
  if (gWritePosition <= kLogWrapLimit) {
    std::fseek(file, static_cast<long>(gWritePosition), SEEK_SET);
  } else {
    std::fseek(file, kLogWrapRestart, SEEK_SET);
    gWritePosition = kLogWrapRestart;
    gWrapped = true;
    std::fputs(kLogWrapMarker, file);
  }
  errno = 0;
  bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  long position = std::ftell(file);
  if (position >= 0) gWritePosition = static_cast<uint32_t>(position);
  written = std::fflush(file) == 0 && written;
  const int error = errno;
  written = std::fclose(file) == 0 && written;
  if (!written) {
    ToErrorOutput(line, error ? std::strerror(error) : "a write failed");
    return;
  }
  gOnErrorOutput = false;
}

void AppendToLogOf(const char* folder, const TString& text) {
  if (!folder || !*folder) return;
  std::string path(folder);
  if (path.back() != '/') path += '/';
  path += "logfile.txt";
  // Only a regular file that exists: this run never starts the log itself.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info{};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    std::string line = TimeText() + ": ";
    line.append(text.CStr(), static_cast<size_t>(text.ByteLength()));
    line += '\n';
    ssize_t written = write(fd, line.data(), line.size());
    (void)written;
  }
  close(fd);
}

TString GetLogPath() {
  std::lock_guard lock(gLogLock);
  return TString(gLogPath);
}

TString GetDxErrorText(uint32_t code) {
  if (const sys::DeviceErrorInfo* info = sys::FindDeviceError(code))
    return TString(info->name) + ": " + info->description;
  return TString::Format("UNKNOWN: Unknown error 0x%08x.", code);
}

TString FormatDxError(const TString& format, const TString& errorText, uint32_t code, const TString& file, int line) {
  return FormatString(format, errorText, code, file, line);
}

void LogDxError(uint32_t code, const char* file, int line) {
  WriteLog(FormatDxError("DX Error: %s (0x%x), File %s, Line %d", GetDxErrorText(code), code, file, line));
}
