/*
 * Hands a key frame's Lua text to the window manager's script and returns that script's result, or
 * false without one.
 */
#include "core/anim/keyframelua.h"

#include "core/base/log.h"
#include "core/windows/windowmanager.h"

bool RunKeyFrameLua(const TString& code) {
  TWindowManager* manager = TWindowManager::Instance();
  TWindowScriptInterface* script = manager ? manager->GetScript() : nullptr;
  if (!script) {
    WriteLog("ERROR: a lua key frame found no window script to run in");
    return false;
  }
  return script->DoLuaString(code);
}
