// Writes preferences files for the fuzzer to start from into the folder given:
// one freshly made, one with users, binary values and two installations.
#include <filesystem>
#include <string>

#include "core/files/pathalias.h"
#include "core/prefs/prefsdb.h"
#include "core/settings/settings.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path out(argv[1]);
  const std::filesystem::path work = out / "work";
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(work);
  SetDataFolders(TString(work.string()), TString(), TString());
  SetConfig("encryptionkey", "fuzzkeysFUZZ");
  { TPrefsDB db(true); }
  std::filesystem::copy_file(work / "prefsdb.dat", out / "fresh.dat", std::filesystem::copy_options::overwrite_existing);
  {
    TPrefsDB db(true);
    for (int slot = 0; slot < 3; ++slot) {
      db.SetString("name", TString::Format("player%d", slot), slot, false);
      db.SetInt("soundlevel", 500 + slot, slot, false);
      std::string progress(100 + slot * 50, static_cast<char>(slot));
      db.SetBinary("progress", progress.data(), static_cast<int32_t>(progress.size()), slot, false);
    }
    db.SetCurrentUser(1);
  }
  SetConfig("installkey", "another installation");
  {
    TPrefsDB db(true);
    db.SetString("name", "elsewhere", 0, true);
  }
  std::filesystem::copy_file(work / "prefsdb.dat", out / "users.dat", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove_all(work);
  return 0;
}
