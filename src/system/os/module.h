#pragma once
// Native libraries loaded by full path only: a bare name would make the loader
// search the library path, so it is refused.
#include <string>

namespace sys::os {

class Module {
 public:
  Module() = default;
  ~Module() { Close(); }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  Module(Module&& other) noexcept : mHandle(other.mHandle) { other.mHandle = nullptr; }
  Module& operator=(Module&& other) noexcept;

  // Loads an existing file given by an absolute path; false otherwise.
  bool Open(const std::string& absolutePath);
  void Close();
  bool IsOpen() const { return mHandle != nullptr; }
  // The address of an exported symbol, or null.
  void* Find(const char* symbol) const;

 private:
  void* mHandle = nullptr;
};

}  // namespace sys::os
