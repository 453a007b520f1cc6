#pragma once
// The settings: one process-wide map from text keys to text values, filled from
// the program's paths, the settings file, the game, the platform and the
// command line. Keys are lower case by convention; keys differing in case are
// two keys. Writing some keys makes the engine act (configactions.h).
#include <functional>

#include "core/base/tstring.h"

// Stores the value (replacing any old one). "encryptionkey", "cheatcode" and
// "computerid" derive the hidden cheat mode again; then the key's action runs
// when actions are live.
void SetConfig(const TString& key, const TString& value);
// The stored value, or the default when the key is absent.
TString GetConfig(const TString& key, const TString& defaultValue = TString());
bool HasConfig(const TString& key);
// The value read as a decimal integer (leading digits) is not 0: "1", "2" and
// "10abc" are enabled; "", "0", "true" and "yes" are not.
bool IsEnabled(const TString& key);
// Empties the map (at shutdown).
void ClearConfig();
// false for settings that scripts may not read through "GetConfig" and
// "IsEnabled": the preferences key, a secret of the program.
bool IsScriptReadableConfig(const TString& key);

// The hidden cheat mode: "cheatmode" is "1" when "cheatcode" deciphered under
// "encryptionkey" equals "computerid", else "0" (also while one of the three or
// the decipher function is missing). The preferences cipher installs the
// decipher function.
using TCheatDecipher = std::function<TString(const TString& cipherText, const TString& key)>;
void SetCheatCodeDecipher(TCheatDecipher decipher);
void DeriveCheatMode();

// The well-known keys, named by index by the engine and the game.
enum TConfigKey : int {
  kCfgCheatMode, kCfgDownloadUrl, kCfgComputerId, kCfgVardomine, kCfgInstallKey, kCfgVirtualVram,
  kCfgBuildTag, kCfgGameName, kCfgInternalName, kCfgPublisher, kCfgVersion, kCfgEncryptionKey,
  kCfgWindowTitle, kCfgHiscoreLocal, kCfgHiscoreAnon, kCfg3dDebug, kCfgAtlasDebug, kCfgAssetDebug,
  kCfgFlashMajorVersion, kCfgMonitorFrequency, kCfgNeedShaders, kCfgDisableAlphaTest, kCfgVerboseDebug,
  kCfgQzGameHandle, kCfgQzGameModeName, kCfgQzGameMedalName, kCfgKeepOggUncompressed,
  kCfgSoftwareTextureCulling, kCfgNoWindow, kCfgNoJit, kCfgNoOsHotkey, kCfgNoFlipCenter,
  kCfgPortraitOrientation,
  kConfigKeyCount
};
const char* ConfigKeyName(TConfigKey key);
