#pragma once
// TDllGameState: a plug-in module as a game-state handler. Every call goes to
// the handler the module's "CreateHandler" made; without one the answers are
// the base's. Modules are native code, so only files in the program folder
// whose names end in ".qzmod" are loaded; nothing named under a data folder
// prefix ("user:", "common:") ever is.
#include <memory>

#include "core/base/tstring.h"
#include "core/gamestate/gamestatehandler.h"

class TDllGameState : public TGameStateHandler {
 public:
  TDllGameState();
  // Has the module destroy its handler, then unloads it.
  ~TDllGameState() override;

  // Loads the module of an engine name; false when the name or its file is
  // refused (logged), the library does not load, an export is missing or the
  // factory answers null (silent). What a failed load obtained is kept until
  // destruction.
  bool Load(const TString& path);

  bool SetState(const char* key, const char* value) override;
  const char* GetState(const char* key, const char* current) override;
  bool QueryRestartMode() override;
  bool QueryJumpToMenu() override;
  bool QueryMuteGame() override;
  bool QueryPaused() override;

 private:
  struct Module;
  std::unique_ptr<Module> mModule;
};

// The ending every plug-in module's name has.
extern const char* const kPluginModuleEnding;
// The module name that is the built-in statistics handler, never a plug-in.
extern const char* const kStatisticsModuleName;
