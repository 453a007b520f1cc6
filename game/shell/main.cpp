// The game's entry. The engine underneath is being built bottom-up; until the
// window and the screens exist this entry says what it can and cannot do yet.
#include <cstdio>
#include <string>

#include "core/base/log.h"
#include "core/base/threadnumber.h"
#include "core/base/tstring.h"
#include "system/os/commandline.h"

int main(int argc, char** argv) {
  RegisterThreadNumber();
  std::string commandLine = sys::os::JoinCommandLine(argc, argv);
  std::printf("Velmorrow: the engine's basic services are built (strings, formatting, log, math, clock,\n"
              "tasks, threads). It does not open a window or play the game yet.\n");
  if (!commandLine.empty()) std::printf("Command line: %s\n", FormatString("%s", TString(commandLine)).CStr());
  return 0;
}
