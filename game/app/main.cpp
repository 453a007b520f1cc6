// The program's entry: the settings file, the game's fixed settings, then the
// engine with the game's callbacks.
#include <string>

#include "core/settings/settingsfile.h"
#include "game/app/gameentry.h"
#include "platform/enginemain.h"
#include "system/os/commandline.h"

int main(int argc, char** argv) {
  LoadSettingsXml();
  SetGameSettings();
  std::string commandLine = sys::os::JoinCommandLine(argc, argv);
  return EngineMain(commandLine.c_str(), 1, GameInit, GameEvent, GameRender, GameUpdate, GameShutdown, false);
}
