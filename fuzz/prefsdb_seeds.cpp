// Writes preferences inputs for the fuzzer to start from into the folder given
// (the input's form is in prefsdb_fuzz.cpp): a file freshly made; one with
// users, binary values and two installations; that file with more values and
// the journal a crash inside a commit leaves, plain and ending in a record that names a file
// outside the folder; the file in WAL mode with committed frames in its WAL;
// and those files with links to a database elsewhere in place of the file, its
// journal, its WAL file or its shared index.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/files/pathalias.h"
#include "core/prefs/prefsdb.h"
#include "core/settings/settings.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Length(const std::string& bytes) {
  std::string length;
  for (int shift = 0; shift < 32; shift += 8) length += static_cast<char>(bytes.size() >> shift & 0xFF);
  return length;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The file and its companion ("-journal" or "-wal") as they stand while the
// statements run, copied before the connection ends.
bool Snapshot(const fs::path& file, const char* statements, const char* suffix, std::string& database,
              std::string& companion) {
  sqlite3* db = nullptr;
  bool done = sqlite3_open(file.c_str(), &db) == SQLITE_OK && Exec(db, statements);
  if (done) {
    database = ReadFile(file);
    companion = ReadFile(file.string() + suffix);
    done = !companion.empty();
  }
  Exec(db, "ROLLBACK");
  sqlite3_close(db);
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const fs::path out(argv[1]);
  const fs::path work = out / "work";
  fs::remove_all(work);
  fs::create_directories(work);
  SetDataFolders(TString(work.string()), TString(), TString());
  SetConfig("encryptionkey", "fuzzkeysFUZZ");
  const fs::path file = work / "prefsdb.dat";
  { TPrefsDB db(true); }
  WriteFile(out / "fresh.dat", std::string(1, '\0') + ReadFile(file));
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
  WriteFile(out / "users.dat", std::string(1, '\0') + ReadFile(file));

  // Enough values that a tiny cache writes changed pages over the old ones
  // before the commit; a journal is only live from then on.
  {
    TPrefsDB db(true);
    for (int i = 0; i < 300; ++i) db.SetString(TString::Format("key%d", i), "committed", kPrefsGlobals, false);
  }
  std::string database, companion;
  int status = 0;
  if (Snapshot(file, "PRAGMA cache_size = 1; BEGIN; UPDATE globals SET value = zeroblob(length(value))", "-journal",
               database, companion) &&
      companion[0] != '\0') {
    WriteFile(out / "hotjournal.dat", std::string(1, '\1') + Length(database) + database + companion);
    WriteFile(out / "namingjournal.dat", std::string(1, '\5') + Length(database) + database + companion);
  } else {
    status = 1;
  }
  const std::string users = ReadFile(out / "users.dat").substr(1);
  for (const char flags : {'\x08', '\x10', '\x18', '\x20'})
    WriteFile(out / ("linked" + std::to_string(flags) + ".dat"), std::string(1, flags) + users);
  if (Snapshot(file,
               "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
               "UPDATE uservalues SET value = zeroblob(length(value)) WHERE key = 'name'",
               "-wal", database, companion)) {
    WriteFile(out / "wal.dat", std::string(1, '\2') + Length(database) + database + companion);
    // The WAL or the index a link: 2 + 64, 2 + 128, 2 + 128 + 32.
    for (const char flags : {'\x42', '\x82', '\xa2'})
      WriteFile(out / ("linkedwal" + std::to_string(static_cast<unsigned char>(flags)) + ".dat"),
                std::string(1, flags) + Length(database) + database + companion);
  } else {
    status = 1;
  }
  fs::remove_all(work);
  return status;
}
