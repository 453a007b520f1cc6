/*
 * Owns one dlopen handle. Open and move assignment close the held library before taking another,
 * so addresses from Find must not be used after that.
 */
#include "system/os/module.h"

#include <dlfcn.h>

#include "system/os/fileaccess.h"

namespace sys::os {

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    Close();
    mHandle = other.mHandle;
    other.mHandle = nullptr;
  }
  return *this;
}

bool Module::Open(const std::string& absolutePath) {
  Close();
  if (absolutePath.empty() || absolutePath[0] != '/' || !IsRegularFile(absolutePath)) return false;
  // RTLD_NOW makes unresolved functions fail here and not at their first call.
  mHandle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  return mHandle != nullptr;
}

void Module::Close() {
  if (mHandle) dlclose(mHandle);
  mHandle = nullptr;
}

void* Module::Find(const char* symbol) const { return mHandle && symbol ? dlsym(mHandle, symbol) : nullptr; }

}  // namespace sys::os
