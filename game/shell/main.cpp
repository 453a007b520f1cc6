// The game's entry. Until the game's own screens exist, it starts the engine
// with an empty 800 x 600 window that closes when asked.
#include <cstdio>
#include <string>

#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/settings/settingsfile.h"
#include "core/windows/windowmanager.h"
#include "platform/enginemain.h"
#include "system/os/commandline.h"

namespace {

// Also handed to WriteLog as its format, so the text must hold no percent sign.
const char* const kNotYet =
    "Velmorrow: the engine starts and opens its window; the game's screens are not built yet, so the window "
    "stays empty. Close it to quit.";

// This and the callbacks below are local to the file, so they don't clash with the functions of
// the same names in gameentry.cpp.
bool GameInit(const char*) {
  std::printf("%s\n", kNotYet);
  WriteLog(kNotYet);
  TPlatform::GetInstance()->SetDisplayMode(800, 600, false, false, 0);
  return true;
}

bool GameEvent(TPlatformEvent* event) {
  // A quit request ends here and never reaches the window manager; every other event is passed on.
  if (event->kind == kEventQuitRequest) {
    TPlatform::GetInstance()->Quit(0);
    return true;
  }
  if (TWindowManager* manager = TWindowManager::Instance()) manager->HandleEvent(*event);
  return true;
}

void GameRender() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Draw();
}

void GameUpdate(float seconds) {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Update(seconds);
}

void GameShutdown() {}

}  // namespace

// The settings are loaded before the engine starts. The joined command line is a local that lives
// until EngineMain returns, which keeps the pointer from c_str valid for the whole run.
int main(int argc, char** argv) {
  LoadSettingsXml();
  std::string commandLine = sys::os::JoinCommandLine(argc, argv);
  return EngineMain(commandLine.c_str(), 1, GameInit, GameEvent, GameRender, GameUpdate, GameShutdown, false);
}
