#pragma once
// The shell host of the running game: screen scripts run in the window
// manager's script, and the music is one shared sound handle.
#include <memory>

#include "game/shell/host/shellhost.h"

class TSound;

class C_ScriptShellHost : public C_ShellHost {
 public:
  ~C_ScriptShellHost() override;
  // Logs a line when there is no window script or no such script file.
  void RunScript(const TString& path) override;
  void PlayMusic(const TString& name, float fadeInSeconds) override;
  void StopMusic() override;

 private:
  std::shared_ptr<TSound> mMusic;
};
