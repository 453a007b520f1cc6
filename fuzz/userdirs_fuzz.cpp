// The user-dirs file's reader: any text, with a home folder and without.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "system/os/datafolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string home : {"/home/ann", ""}) {
    const std::string desktop = sys::os::DesktopInUserDirs(text, home);
    if (desktop.empty()) continue;
    // What it names is an absolute path made of the file's bytes (and the
    // home folder), never holding a NUL.
    if (desktop.front() != '/' || desktop.find('\0') != std::string::npos || desktop.size() > size + home.size())
      std::abort();
  }
  return 0;
}
