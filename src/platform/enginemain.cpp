#include "platform/enginemain.h"

#include <cstdio>
#include <cstdlib>

#include "core/assets/assetmanager.h"
#include "core/base/log.h"
#include "core/files/assetindex.h"
#include "core/files/package.h"
#include "core/files/pathalias.h"
#include "core/gamestate/gamestate.h"
#include "core/gamestate/pluginmodules.h"
#include "core/gamestate/portalbridge.h"
#include "core/platform/platform.h"
#include "core/prefs/blowfishcipher.h"
#include "core/render/renderer.h"
#include "core/settings/commandline.h"
#include "core/settings/configactions.h"
#include "core/settings/settings.h"
#include "core/sound/soundmanager.h"
#include "core/text/fontcache.h"
#include "core/text/minivecdraw.h"
#include "core/windows/windowmanager.h"
#include "platform/platformfacade.h"
#include "platform/rendererimpl.h"
#include "system/os/memorypolicy.h"
#include "system/os/module.h"
#include "system/os/programpaths.h"
#include "system/os/timer.h"

const char* const kTestHookLibrary = "qzHarness.dll";

namespace {

// A harness beside the program may look at, and replace, the command line.
void RunTestHook(const char*& commandLine, sys::os::Module& module) {
  std::string path = sys::os::ProgramFolder() + kTestHookLibrary;
  if (!module.Open(path)) return;
  if (auto hook = reinterpret_cast<TTestHook>(module.Find("TestHook"))) hook(&commandLine);
}

// The platform facade's teardown, in order: the window manager, the tasks,
// the device and renderer, the sound manager, then the facade itself and the
// platform object, and last the settings and the file registry.
void ReleasePlatform(TPlatform* facade, TPlatformData* data) {
  data->DeleteWindowManager();
  facade->GetTaskList().Clear();
  DestroyMiniVecDraw();
  DestroyFontCache();
  if (TAssetManager* assets = data->GetAssetManager()) assets->StopLoader();
  data->GetFramework().Shutdown();
  SetConfig("shutdown", "1");
  DestroyRenderer();
  DestroySoundManager();
  // With the facade gone a setting only stores its value again, also for the
  // next start in this process.
  SetConfigActionsLive(false);
  delete facade;
  delete data;
  ClearConfig();
  ClearAliases();
  UnmountAllPackages();
}

}  // namespace

TPlatformData* CreatePlatformData(const TString& commandLine, int showCommand, bool allowMultiple) {
  std::srand((sys::os::Milliseconds() * 8627u) % 104729u);
  return new TPlatformData(commandLine, showCommand, allowMultiple);
}

int EngineMain(const char* commandLineText, int showCommand, TGameInitCallback init, TGameEventCallback event,
               TGameRenderCallback render, TGameUpdateCallback update, TGameShutdownCallback shutdown,
               bool allowMultiple) {
  // Before anything large is allocated: start-up allocates and frees many
  // large blocks, and reusing their pages spares the first-touch faults.
  sys::os::KeepFreedMemoryForReuse();
  sys::os::Module testHook;
  RunTestHook(commandLineText, testHook);
  InstallSettingsCipher();
  const TString commandLine(commandLineText ? commandLineText : "");

  if (HasSwitch(commandLine, "-wnd=") || HasSwitch(commandLine, "--multiple")) allowMultiple = true;

  TPlatformData* data = CreatePlatformData(commandLine, showCommand, allowMultiple);
  if (data->IsSecondInstance()) {
    // There is no window of the running copy to bring forward here: say why
    // this one leaves, on the error output and in the running copy's log,
    // naming the game as its window does (the game name is a folder's).
    TString title = GetConfig("windowtitle");
    if (title.IsEmpty()) title = data->GetGameName();
    const TString line = TString::Format("Another copy of %s is already running: this copy exits.", title.CStr());
    std::fprintf(stderr, "%s\n", line.CStr());
    AppendToLogOf(data->GetSpecialFolder(kFolderAppData, data->GetGameName()).CStr(), line);
    delete data;
    return 0;
  }
  data->SetCallbacks(render, update, event, shutdown);

  // The host hands over one end of a socket pair in place of a window; a
  // number naming anything else ends the run as a handle that is no window.
  TPortalBridge::Reset();
  TString hostDescriptor;
  if (GetHostWindowSwitch(commandLine, hostDescriptor)) {
    auto link = std::make_unique<THostLink>();
    if (!link->Open(hostDescriptor)) {
      delete data;
      return -1;
    }
    data->SetHosted(true, false);
    SetConfig("activex", "1");
    TPortalBridge::Get().SetTransport(link.get());
    data->SetHostLink(std::move(link));
  }
  TPortalBridge::Get().SetCommandLine(commandLine);
  TPortalBridge::Get().SetupPortalSwitches(commandLine);

  const bool hostTest = HasSwitch(commandLine, "--axtest");
  if (hostTest) data->SetHosted(true, true);

  data->SetupDataFolders(data->GetGameName());
  if (!data->IsHosted() || HasSwitch(commandLine, "-pq=")) InitLog(data->GetUserDataFolder().CStr());

  auto* facade = new TPlatform(data);
  InitialisePlatformFacade(*facade, *data);
  // Only now: the facade has indexed the user-data and common-data folders.
  if (hostTest) SetConfig("activex", "1");

  InstallRendererFactories();
  GetRenderer();
  CreateSoundManager();
  SetConfig("installkey", TString(sys::os::CanonicalPath(std::string(data->GetProgramFolder().View()))));
  SetConfig("startupdir", data->GetStartupFolder());
  if (HasSwitch(commandLine, "--cheat")) SetConfig("cheatcode", GetCheatCode(commandLine));
  for (const auto& [key, value] : ParseSettingPairs(commandLine)) SetConfig(key, value);
  if (HasSwitch(commandLine, "-pq=")) TPortalBridge::Get().SetupFirstMode();

  LoadPluginModules();
  if (TGameState* state = GetGameState()) {
    state->SetState("cmdline", commandLine);
    state->SetState("commondatadir", data->GetCommonDataFolder());
    state->SetState("userdatadir", data->GetUserDataFolder());
  }

  data->RegisterFrameworkCallbacks();
  data->GetFramework().SetClipCursorInFullScreen(true);
  facade->StartSound();

  int exitCode = 0;
  if (init && init(commandLine.CStr())) {
    if (TRenderer* renderer = GetRenderer()) renderer->PushViewport(renderer->GetViewport());
    exitCode = data->RunLoop();
  } else {
    WriteLog("qzInit returned FALSE: going to immediate shutdown.");
    exitCode = data->GetFramework().QuitCode();
  }

  if (TGameShutdownCallback callback = data->GetShutdownCallback()) callback();
  if (TWindowManager* manager = data->GetWindowManager()) manager->Teardown();
  DeleteGameState();
  TPortalBridge::Reset();
  ReleasePlatform(facade, data);
  return exitCode;
}
