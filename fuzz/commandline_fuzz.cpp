// The command line: every switch reader and the settings pairs.
#include <cstddef>
#include <cstdint>

#include "core/base/tstring.h"
#include "core/settings/commandline.h"
#include "core/settings/settings.h"

// No result is checked, so an input fails only by crashing, hanging or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fuzzer's bytes have no ending zero, so their length must go with them.
  const TString line(reinterpret_cast<const char*>(data), static_cast<int>(size));
  for (const char* name : {"-url=", "--stringtest", "-qel", "-host=", "--multiple"}) {
    (void)HasSwitch(line, name);
    (void)GetSwitchWord(line, name);
  }
  (void)GetCheatCode(line);
  (void)GetWorkingFolderSwitch(line);
  TString handle;
  (void)GetHostWindowSwitch(line, handle);
  for (const auto& [key, value] : ParseSettingPairs(line)) (void)GetConfig(key, value);
  StoreCommandLineSettings(line);
  // Stored settings outlive this call; left in place, they would make later inputs in the same
  // process depend on earlier ones.
  ClearConfig();
  return 0;
}
