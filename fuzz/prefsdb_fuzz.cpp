// The preferences database opened on files from the input: the database file,
// and a rollback journal and a WAL file beside it when the input gives them.
// Whatever they hold, the database opens, answers, takes writes and leaves a
// file that reopens holding what was committed, and no file outside the
// user-data folder is touched.
//
// The input: a flags byte (1: a journal follows, 2: a WAL file follows, 4: the
// journal ends in a record naming a file outside the user-data folder as
// another journal to finish with it). When a journal or WAL file follows, the
// database file's length comes next (4 bytes, little-endian), and when both
// do, the journal's. The rest is the last file. The flags' upper bits plant
// links to a preferences database outside the folder in place of the files:
// 8 and 16 the database file (8 a symbolic link, 16 a hard link, both a
// symbolic link to nothing), 32 the journal and 64 the WAL file (hard links),
// 128 the shared index "-shm" (a hard link, a symbolic one when 32 is set).
// An input of odd length opens the database as the game's start does, its
// commits held until the writes are made.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "core/files/pathalias.h"
#include "core/prefs/prefsdb.h"
#include "core/settings/settings.h"
#include "support/fuzzinput.h"

namespace {

std::filesystem::path gFolder, gUser, gOutside, gVictim, gBackup, gNothing;
std::string gBackupBytes;
const char* const kVictimText = "a file of the player's outside the preferences folder";

void Check(bool condition) {
  if (!condition) std::abort();
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(gFolder, ignored);
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::set<std::filesystem::path> Listing(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The next file of the input: a length, then that many bytes (fewer at the end).
std::string_view Sized(FuzzInput& input) {
  uint32_t length = 0;
  for (int shift = 0; shift < 32; shift += 8) length |= static_cast<uint32_t>(input.Byte()) << shift;
  std::string_view rest = input.Rest();
  std::string_view part = rest.substr(0, length);
  input = FuzzInput(reinterpret_cast<const uint8_t*>(rest.data() + part.size()), rest.size() - part.size());
  return part;
}

// What SQLite reads at a journal's end as the name of another journal.
std::string NamingRecord(const std::string& name) {
  std::string record(4, '\0');
  record += name;
  uint32_t sum = 0;
  for (unsigned char c : name) sum += c;
  for (uint32_t value : {static_cast<uint32_t>(name.size()), sum})
    for (int shift = 24; shift >= 0; shift -= 8) record += static_cast<char>(value >> shift & 0xFF);
  return record + "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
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
  gUser = gFolder / "user";
  gOutside = gFolder / "outside";
  gVictim = gOutside / "victim";
  std::atexit(RemoveFolder);
  std::filesystem::create_directories(gOutside);
  WriteFile(gVictim, kVictimText);
  SetDataFolders(TString(gUser.string()), TString(), TString());
  SetConfig("encryptionkey", "fuzzkeysFUZZ");
  // A preferences database of the player's kept elsewhere, the links' target.
  gBackup = gOutside / "backup.dat";
  gNothing = gOutside / "nothing.dat";
  std::filesystem::create_directories(gUser);
  {
    TPrefsDB db(true);
    db.SetString("name", "kept elsewhere", 0, true);
  }
  std::filesystem::rename(gUser / "prefsdb.dat", gBackup);
  gBackupBytes = ReadFile(gBackup);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::remove_all(gUser);
  std::filesystem::create_directories(gUser);
  FuzzInput input(data, size);
  const uint8_t flags = input.Byte();
  const bool journal = flags & 1, wal = flags & 2;
  const std::filesystem::path file = gUser / "prefsdb.dat";
  const std::string_view database = journal || wal ? Sized(input) : input.Rest();
  WriteFile(file, database);
  if (journal) {
    std::string bytes(wal ? Sized(input) : input.Rest());
    if (flags & 4) bytes += NamingRecord(gVictim.string());
    WriteFile(file.string() + "-journal", bytes);
  }
  if (wal) WriteFile(file.string() + "-wal", input.Rest());
  auto plant = [&](const std::string& suffix, bool symbolic) {
    const std::filesystem::path name = file.string() + suffix;
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
    if (symbolic)
      std::filesystem::create_symlink(flags & 16 && suffix.empty() ? gNothing : gBackup, name, ignored);
    else
      std::filesystem::create_hard_link(gBackup, name, ignored);
  };
  if (flags & 24) plant("", flags & 8);
  if (flags & 32) plant("-journal", false);
  if (flags & 64) plant("-wal", false);
  if (flags & 128) plant("-shm", flags & 32);
  {
    const bool held = size % 2 == 1;
    TPrefsDB db(true, held);
    ReadEverything(db);
    db.SetString("name", "fuzz", 0, false);
    db.SetBinary("progress", data, static_cast<int32_t>(size < 64 ? size : 64), kPrefsCurrentUser, false);
    db.SetCurrentUser(0);
    db.DeleteUser(db.GetUserCount() > 1 ? 1 : 5);
    db.SetString("fuzzed", "yes", kPrefsGlobals, true);
    ReadEverything(db);
    db.HoldCommits(false);
  }
  {
    TPrefsDB db(false);
    Check(db.GetString("fuzzed", "", kPrefsGlobals) == "yes");
    Check(db.GetCurrentUser() == 0 && db.GetString("name", "", kPrefsCurrentUser) == "fuzz");
  }
  Check(Listing(gFolder) == std::set<std::filesystem::path>{"user", "outside"});
  Check(Listing(gOutside) == std::set<std::filesystem::path>{"victim", "backup.dat"});
  Check(ReadFile(gVictim) == kVictimText);
  Check(ReadFile(gBackup) == gBackupBytes);
  return 0;
}
