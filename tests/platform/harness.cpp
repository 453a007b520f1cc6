// A test harness library: put beside a program as "qzHarness.dll", it adds
// words to the program's command line.
#include <string>

extern "C" int TestHook(const char** commandLine) {
  static std::string replaced;
  replaced = std::string(*commandLine ? *commandLine : "") + " --multiple hooked";
  *commandLine = replaced.c_str();
  return 1;
}
