/*
 * Answers yes-or-no questions about paths, and opens, reads and writes files through raw
 * descriptors. The path tests turn an empty path away and follow links, while OpenRegularFile
 * refuses a link as the last component and judges the opened descriptor, not the name. The
 * descriptor it returns belongs to the caller, who can hand it to ReadUpTo or WriteAll; both go on
 * after short transfers and interrupted calls.
 */
#include "system/os/fileaccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
  // EEXIST is also set when a file holds the name, so only a folder found there counts as success.
  return errno == EEXIST && IsFolder(path);
}

int OpenRegularFile(const std::string& path, int flags, std::string& refusal, bool* missing, mode_t mode) {
  refusal.clear();
  if (missing) *missing = false;
  if (path.empty()) {
    refusal = "no file name";
    return -1;
  }
  int fd = -1;
  do {
    fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Saved at once, because the calls below may change errno, and the caller gets this value
    // back.
    const int error = errno;
    if (missing) *missing = error == ENOENT;
    // ENXIO: a FIFO that no one reads.
    refusal = error == ELOOP ? "it is a link" : error == ENXIO ? "it is not a regular file" : std::strerror(error);
    errno = error;
    return -1;
  }
  struct stat info{};
  // Asked of the descriptor, so a name swapped after the open cannot change what is judged.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    refusal = "it is not a regular file";
    close(fd);
    errno = EINVAL;
    return -1;
  }
  // A hard link made in the folder to a file elsewhere is that file.
  if (info.st_nlink > 1) {
    refusal = "it has more than one link";
    close(fd);
    errno = EMLINK;
    return -1;
  }
  return fd;
}

size_t ReadUpTo(int fd, void* buffer, size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  size_t got = 0;
  while (got < size) {
    const ssize_t read = ::read(fd, bytes + got, size - got);
    if (read < 0 && errno == EINTR) continue;
    // The end of the file and an error both stop the loop, so a short count alone does not tell
    // them apart.
    if (read <= 0) break;
    got += static_cast<size_t>(read);
  }
  return got;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t written = ::write(fd, bytes + done, size - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace sys::os
