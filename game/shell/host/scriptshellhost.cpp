#include "game/shell/host/scriptshellhost.h"

#include <vector>

#include "core/base/log.h"
#include "core/script/windowscript.h"
#include "core/sound/sound.h"

C_ScriptShellHost::~C_ScriptShellHost() { StopMusic(); }

void C_ScriptShellHost::RunScript(const TString& path) {
  TWindowScript* script = TWindowScript::Instance();
  if (!script) {
    WriteLog("Warning: no window script to run %s", path);
    return;
  }
  // A screen is opened from inside the making of a window (the game window's
  // Init): the rest of that window's description must still build into its
  // own parents, not into the new screen's.
  const std::vector<TWindow*> building = script->GetCreationStack();
  if (!script->RunScript(path)) WriteLog("ERROR: the screen script %s did not run", path);
  if (building.empty()) return;
  script->ResetParents(building.front());
  for (size_t i = 1; i < building.size(); ++i) script->PushParent(building[i]);
}

void C_ScriptShellHost::PlayMusic(const TString& name, float fadeInSeconds) {
  StopMusic();
  if (name.IsEmpty()) return;
  mMusic = TSound::Get(name, false);
  if (mMusic) mMusic->Play(true, fadeInSeconds);
}

void C_ScriptShellHost::StopMusic() {
  if (mMusic) mMusic->Stop();
  mMusic.reset();
}
