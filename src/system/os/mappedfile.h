#pragma once
// A whole file mapped read-only into memory.
#include <cstddef>
#include <string>

namespace sys::os {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the whole file; a missing, unreadable, non-regular or empty file is
  // refused. Whatever was mapped before is closed first.
  bool Open(const std::string& path);
  void Close();

  const unsigned char* Data() const { return mData; }
  size_t Size() const { return mSize; }
  bool IsOpen() const { return mData != nullptr; }

 private:
  const unsigned char* mData = nullptr;
  size_t mSize = 0;
};

}  // namespace sys::os
