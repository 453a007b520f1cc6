#include "system/os/errortext.h"

#include <cstring>

namespace sys::os {

std::string ErrorText(int error) {
  char buffer[256];
  // GNU strerror_r answers a pointer that may or may not be the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? text : "";
}

}  // namespace sys::os
