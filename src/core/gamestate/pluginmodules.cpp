/*
 * Collects the plug-in module names, then loads them one by one into the game-state store.
 */
#include "core/gamestate/pluginmodules.h"

#include <vector>

#include "core/base/log.h"
#include "core/files/pathalias.h"
#include "core/gamestate/dllgamestate.h"
#include "core/gamestate/gamestate.h"

void LoadPluginModules() {
  // Names first: loading must not run while the registry is being walked.
  std::vector<TString> names;
  TString name;
  while (FindNextAlias(TString(), name, false))
    if (name.Find(kPluginModuleEnding) >= 0 && name.View() != kStatisticsModuleName) names.push_back(name);

  for (const TString& module : names) {
    auto* handler = new TDllGameState;
    // After a successful load the pointer is handed to AddHandler and not kept here; after a
    // failure this loop still owns it.
    if (handler->Load(module)) {
      GetGameState();
      TGameState::AddHandler(handler);
    } else {
      delete handler;
    }
  }
}
