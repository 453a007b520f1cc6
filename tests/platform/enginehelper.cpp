// A small program on the engine entry, for tests about processes: it writes
// "running-<pid>" (holding the command line it was given) into the folder
// named by its first argument once its init callback runs, and quits when a
// file "stop" appears there (or after a minute, with exit code 2: a guard
// against a helper left behind, long enough for sanitized runs on a busy machine).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/settings/settingsfile.h"
#include "platform/enginemain.h"
#include "system/os/commandline.h"
#include "system/os/timer.h"

namespace {

std::string gFolder;
uint32_t gStart = 0;
bool gStopping = false;

bool Init(const char* commandLine) {
  std::ofstream(gFolder + "/running-" + std::to_string(getpid())) << commandLine;
  TPlatform::GetInstance()->SetDisplayMode(320, 240, false, false, 0);
  return true;
}

bool Event(TPlatformEvent*) { return true; }
void Render() {}
void Update(float) {
  if (!gStopping && std::filesystem::exists(gFolder + "/stop")) {
    gStopping = true;
    WriteLog("engine helper: stop seen");  // a line after anything another copy logged
    TPlatform::GetInstance()->Quit(0);
  }
  if (sys::os::Milliseconds() - gStart > 60000) TPlatform::GetInstance()->Quit(2);
}
void Shutdown() {}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 3;
  gFolder = argv[1];
  gStart = sys::os::Milliseconds();
  LoadSettingsXml();
  std::string commandLine = sys::os::JoinCommandLine(argc - 1, argv + 1);
  return EngineMain(commandLine.c_str(), 1, Init, Event, Render, Update, Shutdown, false);
}
