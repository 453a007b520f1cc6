// The preferences database opened on a file from the input: whatever the file
// holds, the database opens, answers, takes writes and leaves a file that
// reopens holding what was committed.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/pathalias.h"
#include "core/prefs/prefsdb.h"
#include "core/settings/settings.h"

namespace {

std::filesystem::path gFolder;

void Check(bool condition) {
  if (!condition) std::abort();
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(gFolder, ignored);
}

void ReadEverything(TPrefsDB& db) {
  char buffer[64];
  const int count = db.GetUserCount();
  (void)db.GetCurrentUser();
  for (int user : {kPrefsCurrentUser, kPrefsGlobals, 0, 1, count - 1, count}) {
    (void)db.GetString("name", "", user);
    (void)db.GetInt("soundlevel", 750, user);
    (void)db.GetBinary("progress", nullptr, 0, user);
    (void)db.GetBinary("progress", buffer, sizeof buffer, user);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A memory-backed folder keeps the commits' disk flushes cheap.
  std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/qzfuzz-prefsdb-XXXXXX"
                                                            : "/tmp/qzfuzz-prefsdb-XXXXXX";
  Check(mkdtemp(pattern.data()) != nullptr);
  gFolder = pattern;
  std::atexit(RemoveFolder);
  SetDataFolders(TString(gFolder.string()), TString(), TString());
  SetConfig("encryptionkey", "fuzzkeysFUZZ");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const auto& entry : std::filesystem::directory_iterator(gFolder)) std::filesystem::remove(entry.path());
  {
    std::ofstream file(gFolder / "prefsdb.dat", std::ios::binary);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    TPrefsDB db(true);
    ReadEverything(db);
    db.SetString("name", "fuzz", 0, false);
    db.SetBinary("progress", data, static_cast<int32_t>(size < 64 ? size : 64), kPrefsCurrentUser, false);
    db.SetCurrentUser(0);
    db.DeleteUser(db.GetUserCount() > 1 ? 1 : 5);
    db.SetString("fuzzed", "yes", kPrefsGlobals, true);
    ReadEverything(db);
  }
  TPrefsDB db(false);
  Check(db.GetString("fuzzed", "", kPrefsGlobals) == "yes");
  Check(db.GetCurrentUser() == 0 && db.GetString("name", "", kPrefsCurrentUser) == "fuzz");
  return 0;
}
