/*
 * Builds one line from the arguments after the program name, skipping null entries.
 */
#include "system/os/commandline.h"

namespace sys::os {

std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i]) continue;
    std::string argument(argv[i]);
    if (i > 1) line += ' ';
    if (argument.find(' ') == std::string::npos) {
      line += argument;
      continue;
    }
    size_t equals = argument.find('=');
    // For -x=1 2, equals is 2 and quoteFrom 3, so the quote opens just before the 1.
    size_t quoteFrom = equals == std::string::npos ? 0 : equals + 1;
    line.append(argument, 0, quoteFrom);
    line += '"';
    line.append(argument, quoteFrom, std::string::npos);
    line += '"';
  }
  return line;
}

}  // namespace sys::os
