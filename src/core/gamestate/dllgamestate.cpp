/*
 * Loads a native library as a game-state handler and forwards calls to the object its factory
 * returns. Load first has PluginFile turn the engine name into a disk file that may run as code,
 * then opens it, finds both exports and calls the factory. Until that has succeeded the handler
 * pointer stays null, and the forwarding methods answer false or the text they were given.
 */
#include "core/gamestate/dllgamestate.h"

#include <string>

#include "core/base/log.h"
#include "core/files/pathalias.h"
#include "system/os/module.h"
#include "system/os/programpaths.h"

const char* const kPluginModuleEnding = ".qzmod";
const char* const kStatisticsModuleName = "vardomine.qzmod";

namespace {

// path lies in folder or below it; both canonical.
bool IsInside(const std::string& path, std::string folder) {
  if (folder.empty()) return false;
  // The closing slash makes the prefix end at a folder boundary: without it "/games/one2/a.qzmod"
  // would count as inside "/games/one".
  if (folder.back() != '/') folder += '/';
  return path.starts_with(folder);
}

std::string CanonicalFolder(const TString& folder) {
  // An unset folder stays empty, so IsInside answers false for it and it rules out no module.
  return folder.IsEmpty() ? std::string() : sys::os::CanonicalPath(std::string(folder.View()));
}

// The module's disk file when the name may be loaded as code; empty (logged)
// otherwise.
std::string PluginFile(const TString& path) {
  const TString name = NormaliseEngineName(path);
  // A colon would mean a folder prefix or "::". The name is already lower-case, so the ending
  // matches however it was written.
  if (name.FindChar(':') >= 0 || !name.View().ends_with(kPluginModuleEnding)) {
    WriteLog("Plug-in module %s refused: only names ending in %s outside the data folders load", path,
             kPluginModuleEnding);
    return {};
  }
  TResolvedPath resolved = ResolveEnginePath(name, true);
  if (resolved.kind != TPathKind::Disk) return {};
  const std::string file = sys::os::CanonicalPath(std::string(resolved.path.View()));
  const std::string programFolder = sys::os::CanonicalPath(sys::os::ProgramFolder());
  if (sys::os::ProgramFolder().empty() || !IsInside(file, programFolder) ||
      IsInside(file, CanonicalFolder(GetUserDataFolder())) || IsInside(file, CanonicalFolder(GetCommonDataFolder()))) {
    WriteLog("Plug-in module %s refused: it is not in the program folder", path);
    return {};
  }
  return file;
}

}  // namespace

struct TDllGameState::Module {
  sys::os::Module library;
  TCreateHandlerFunction create = nullptr;
  TDestroyHandlerFunction destroy = nullptr;
  TGameStateHandler* handler = nullptr;
};

TDllGameState::TDllGameState() : mModule(std::make_unique<Module>()) {}

TDllGameState::~TDllGameState() {
  // The handler's code lies in the library, so it must be destroyed before Close, and by the
  // module's own function.
  if (mModule->handler && mModule->destroy) mModule->destroy(mModule->handler);
  mModule->handler = nullptr;
  mModule->library.Close();
}

bool TDllGameState::Load(const TString& path) {
  const std::string file = PluginFile(path);
  if (file.empty() || !mModule->library.Open(file)) return false;
  mModule->create = reinterpret_cast<TCreateHandlerFunction>(mModule->library.Find("CreateHandler"));
  if (!mModule->create) return false;
  mModule->destroy = reinterpret_cast<TDestroyHandlerFunction>(mModule->library.Find("DestroyHandler"));
  // Both exports are required before the factory runs, so no handler is made that could not be
  // given back.
  if (!mModule->destroy) return false;
  mModule->handler = mModule->create();
  return mModule->handler != nullptr;
}

bool TDllGameState::SetState(const char* key, const char* value) {
  return mModule->handler && mModule->handler->SetState(key, value);
}

const char* TDllGameState::GetState(const char* key, const char* current) {
  return mModule->handler ? mModule->handler->GetState(key, current) : current;
}

bool TDllGameState::QueryRestartMode() { return mModule->handler && mModule->handler->QueryRestartMode(); }
bool TDllGameState::QueryJumpToMenu() { return mModule->handler && mModule->handler->QueryJumpToMenu(); }
bool TDllGameState::QueryMuteGame() { return mModule->handler && mModule->handler->QueryMuteGame(); }
bool TDllGameState::QueryPaused() { return mModule->handler && mModule->handler->QueryPaused(); }
