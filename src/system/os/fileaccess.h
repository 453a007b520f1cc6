#pragma once
// Small file-system tests and changes on UTF-8 paths.
#include <sys/types.h>

#include <string>

namespace sys::os {

// True when the path exists (file or folder).
bool PathExists(const std::string& path);
// True when the path exists and may be read and written (a writable folder passes).
bool PathReadWrite(const std::string& path);
bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path);
// Creates one folder level; true when it exists afterwards.
bool MakeFolder(const std::string& path);

// Opens one of the engine's own files (open(2) flags: O_RDONLY, or O_WRONLY
// with O_APPEND and O_CREAT ...) so that a name planted in its place cannot
// lead elsewhere: a link as its last component is not followed, a FIFO or a
// device never blocks the caller, and anything but a regular file of one link
// is refused (a hard link shares its bytes with a file elsewhere).
// The descriptor is close-on-exec. -1 when refused: refusal says why, and
// missing tells a file that does not exist (opened without O_CREAT).
int OpenRegularFile(const std::string& path, int flags, std::string& refusal, bool* missing = nullptr,
                    mode_t mode = 0666);

// Reads until size bytes are in or the file ends; the bytes read.
size_t ReadUpTo(int fd, void* buffer, size_t size);
// Writes every byte, however the writes are cut; false on an error.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace sys::os
