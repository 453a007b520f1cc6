#include "platform/platformfacade.h"

#include <cstring>

#include "core/assets/assetmanager.h"
#include "core/base/guid.h"
#include "core/base/log.h"
#include "core/files/assetindex.h"
#include "core/files/pathalias.h"
#include "core/gamestate/dllgamestate.h"
#include "core/gamestate/gamestate.h"
#include "core/gamestate/vardominehandler.h"
#include "core/platform/platform.h"
#include "core/render/texture.h"
#include "core/script/windowscript.h"
#include "core/settings/commandline.h"
#include "core/settings/configactions.h"
#include "core/settings/settings.h"
#include "core/sound/oggdatasource.h"
#include "core/strings/stringtable.h"
#include "core/text/statsoverlay.h"
#include "core/windows/windowmanager.h"
#include "platform/platformdata.h"
#include "platform/systemcursor.h"
#include "system/os/machineid.h"

namespace {

// "strings.xml", then every "string*.xml" of the user and common folders.
void LoadStringTables(TPlatformData& data) {
  TStringTable* table = data.GetStringTable();
  if (!table) return;
  if (table->Load("strings.xml"))
    if (TWindowManager* manager = data.GetWindowManager()) manager->SetScriptFlag(true);
  for (const char* prefix : {"user:", "common:"}) {
    TString name;
    while (FindNextAlias(prefix, name, false)) {
      TString file = name.Substr(TString(prefix).Length());
      if (file.View().substr(0, 6) == "string" && file.Find(".xml") >= 0) table->LoadFile(name);
    }
  }
}

// The play-statistics handler, its files fixed to the user-data folder of now.
void AddStatisticsHandler(TPlatformData& data) {
  TGameState::AddHandler(new TVardomineHandler(data.GetUserDataFolder()));
}

}  // namespace

void InitialisePlatformFacade(TPlatform& facade, TPlatformData& data) {
  const TString& commandLine = data.GetCommandLine();
  DeriveCheatMode();
  // From here on, settings that act do so at once.
  SetConfigActionsLive(true);

  SetConfig("memorymax", "536870912");
  SetConfig("virtualvram", "54525952");
  if (HasSwitch(commandLine, "-url=")) SetConfig("downloadurl", GetSwitchWord(commandLine, "-url="));
  if (HasSwitch(commandLine, "--stringtest")) SetConfig("stringtest", "1");

  uint32_t key[12] = {};
  for (int i = 0; i < 3; ++i) {
    TGuid guid;
    CreateGuid(guid);
    std::memcpy(key + 4 * i, guid.bytes, sizeof guid.bytes);
  }
  facade.GetRandom().SeedByArray(key, 12);
  // Screens are Lua descriptions run by the window manager's script; the
  // platform's task list owns it from here.
  if (TWindowManager* manager = data.GetWindowManager()) manager->SetScript(new TWindowScript);

  SetConfig("computerid", TString(sys::os::MachineId(std::string(data.GetUserDataFolder().View()))));
  SetDataFolders(data.GetUserDataFolder(), data.GetCommonDataFolder(), data.GetDesktopFolder());
  const bool statisticsMode = IsEnabled("vardomine");
  if (statisticsMode) AddStatisticsHandler(data);
  BuildAssetIndex(statisticsMode, GetConfig("activex") == "1");
  RegisterSystemCursor();
  LoadStringTables(data);
  InstallStatsOverlayText();

  SetConfig("buildtag", data.GetInternalName());
  WriteLog("%s, version %s.", data.GetGameName(), data.GetVersion());
  SetConfig("gamename", data.GetGameName());
  SetConfig("version", data.GetVersion());
  RegisterOggDataSource();
  if (TAssetManager* assets = data.GetAssetManager()) assets->UpdateLoader();
  // One statistics handler however many ask for it: two would write every line twice.
  if (!statisticsMode && FileExists(kStatisticsModuleName)) AddStatisticsHandler(data);
  if (IsEnabled("noflipcenter")) TTexture::SetNoFlipCenter();
}
