/*
 * Maps a file for reading and unmaps it again. mData and mSize are set together once the mapping
 * has succeeded, so a failed Open leaves the object closed. Pointers from Data end with Close, the
 * next Open or the object itself.
 */
#include "system/os/mappedfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys::os {

bool MappedFile::Open(const std::string& path) {
  Close();
  if (path.empty()) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  // mmap refuses a length of zero, so an empty file is turned away here.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
    close(fd);
    return false;
  }
  void* view = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);  // the mapping keeps the file
  if (view == MAP_FAILED) return false;
  mData = static_cast<const unsigned char*>(view);
  mSize = static_cast<size_t>(info.st_size);
  return true;
}

void MappedFile::Close() {
  if (mData) munmap(const_cast<unsigned char*>(mData), mSize);
  mData = nullptr;
  mSize = 0;
}

}  // namespace sys::os
