#include "platform/platformfacade.h"

#include <cstring>

#include "core/assets/assetmanager.h"
#include "core/base/guid.h"
#include "core/base/log.h"
#include "core/files/assetindex.h"
#include "core/files/pathalias.h"
#include "core/platform/platform.h"
#include "core/render/texture.h"
#include "core/script/windowscript.h"
#include "core/settings/commandline.h"
#include "core/settings/configactions.h"
#include "core/settings/settings.h"
#include "core/windows/windowmanager.h"
#include "platform/platformdata.h"
#include "platform/systemcursor.h"
#include "system/os/machineid.h"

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
  BuildAssetIndex(IsEnabled("vardomine"), GetConfig("activex") == "1");
  RegisterSystemCursor();

  SetConfig("buildtag", data.GetInternalName());
  WriteLog("%s, version %s.", data.GetGameName(), data.GetVersion());
  SetConfig("gamename", data.GetGameName());
  SetConfig("version", data.GetVersion());
  if (TAssetManager* assets = data.GetAssetManager()) assets->UpdateLoader();
  if (IsEnabled("noflipcenter")) TTexture::SetNoFlipCenter();
}
