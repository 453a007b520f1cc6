#pragma once
// The system's message text for an errno value.
#include <string>

namespace sys::os {

std::string ErrorText(int error);

}  // namespace sys::os
