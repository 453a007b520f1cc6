/*
 * Reads and writes a disk file through a C stdio stream. Open closes any earlier file first, and
 * with none open the other methods do nothing and answer false or 0, except IsEof, which answers
 * true. Read remembers its last byte so that Unget can push it back.
 */
#include "core/files/diskfile.h"

#include "system/os/fileaccess.h"

bool TDiskFileData::Open(const TString& path, int mode) {
  Close();
  if (path.IsEmpty() || sys::os::IsFolder(path.CStr())) return false;
  // "e": the descriptor is not inherited by programs the engine starts.
  const char* modeText = "rbe";
  if (mode == kFileWrite) modeText = "wbe";
  else if (mode == kFileAppend) modeText = "abe";
  else if (mode == kFileReadWrite) modeText = "rb+e";
  mFile = std::fopen(path.CStr(), modeText);
  mLastByte = -1;
  return mFile != nullptr;
}

void TDiskFileData::Close() {
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
  mLastByte = -1;
}

// One step back per read: the byte is forgotten once pushed back, so a second call in a row fails.
bool TDiskFileData::Unget() {
  if (!mFile || mLastByte < 0) return false;
  bool done = std::ungetc(mLastByte, mFile) != EOF;
  mLastByte = -1;
  return done;
}

bool TDiskFileData::Seek(int offset, int origin) {
  if (!mFile) return false;
  int whence;
  switch (origin) {
    case kSeekCurrent: whence = SEEK_CUR; break;
    case kSeekStart: whence = SEEK_SET; break;
    case kSeekEnd: whence = SEEK_END; break;
    default: return false;
  }
  return std::fseek(mFile, offset, whence) == 0;
}

int TDiskFileData::GetSize() {
  if (!mFile) return 0;
  long position = std::ftell(mFile);
  std::fseek(mFile, 0, SEEK_END);
  long size = std::ftell(mFile);
  std::fseek(mFile, position, SEEK_SET);
  return size < 0 ? 0 : static_cast<int>(size);
}

int TDiskFileData::Tell() { return mFile ? static_cast<int>(std::ftell(mFile)) : 0; }

unsigned TDiskFileData::Read(void* buffer, unsigned count) {
  if (!mFile || !buffer || count == 0) return 0;
  size_t n = std::fread(buffer, 1, count, mFile);
  if (n > 0) mLastByte = static_cast<const uint8_t*>(buffer)[n - 1];
  return static_cast<unsigned>(n);
}

unsigned TDiskFileData::Write(const void* buffer, unsigned count) {
  if (!mFile || !buffer || count == 0) return 0;
  return static_cast<unsigned>(std::fwrite(buffer, 1, count, mFile));
}

// The flag is set only by a read that tries to pass the end: after reading exactly 10 bytes of a
// 10-byte file this is still false.
bool TDiskFileData::IsEof() { return !mFile || std::feof(mFile) != 0; }
