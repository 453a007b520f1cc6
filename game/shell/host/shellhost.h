#pragma once
// What the game shell asks of the layers that its screens run on: running a
// screen script in the window manager's script, and the one music that plays
// at a time. The game's start-up installs the host; without one, a request is
// logged and dropped.
#include "core/base/tstring.h"

class C_ShellHost {
 public:
  virtual ~C_ShellHost() = default;
  // Runs a screen script file ("scripts/mainmenu.lua").
  virtual void RunScript(const TString& path) = 0;
  // Stops the music that plays and plays this one looped, fading in over the
  // seconds (0: at once). An empty name only stops.
  virtual void PlayMusic(const TString& name, float fadeInSeconds) = 0;
  virtual void StopMusic() = 0;
};

// Not owned; null removes it.
void SetShellHost(C_ShellHost* host);
C_ShellHost* GetShellHost();
