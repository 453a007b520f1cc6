#pragma once
// TPrefsStorage: the preferences file as an SQLite database. Its tables keep
// the database's views:
//   metaglobals(key, value)         bookkeeping rows, "lastkey" among them
//   install(id, key)                one row per installation key
//   globals(install, key, value)    an installation's global values
//   users(id, install)              its user slots, numbered in id order
//   uservalues(user, key, value)    one user's values
// Values are stored as given (already enciphered). Changes gather in one open
// transaction that Commit ends, so a crash leaves the last committed state.
// A file that is damaged, or whose objects are not exactly these tables and
// their indexes, is set aside beside itself as "<name>.damaged" (".damaged.2"
// and on when that is taken) and a new one is started. Before the file
// opens, a file that is a link is set aside the same way, and companion files
// that SQLite would write through to a file elsewhere, or that it cannot read,
// are set aside or removed (prefsfiles.h): nothing outside the folder is ever
// written.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TPrefsStorage {
 public:
  // save: commits reach the file; without it every change is dropped at the end.
  explicit TPrefsStorage(bool save);
  // Commits when saving, closes the file.
  ~TPrefsStorage();
  TPrefsStorage(const TPrefsStorage&) = delete;
  TPrefsStorage& operator=(const TPrefsStorage&) = delete;

  // Opens the file, creating it (and its folder) when missing. An empty path,
  // or a file that cannot be opened, keeps the values in memory only.
  void Open(const std::string& requested);
  bool IsOnDisk() const { return mOnDisk; }

  bool GetMeta(std::string_view key, std::string& value);
  // Not written again when it holds the value already.
  void SetMeta(std::string_view key, std::string_view value);

  // Selects the installation's row; true when it had to be added.
  bool SelectInstall(std::string_view key);

  int GetUserCount() const { return static_cast<int>(mUsers.size()); }
  // slot -1: the installation's globals; 0 and more: that user's values. false
  // when the slot or the key is absent.
  bool Read(int slot, std::string_view key, std::string& value);
  // Appends empty user rows until the slot exists. A value equal to the one
  // stored is not written again.
  bool Write(int slot, std::string_view key, std::string_view value);
  // Removes the slot's row; later slots move down one.
  bool DeleteUser(int slot);

  // Ends the open transaction and starts the next (when saving).
  void Commit();

 private:
  enum class OpenResult { Ok, Damaged, Failed };
  struct Statements;

  OpenResult TryOpen(const std::string& path);
  void Close();
  bool Exec(const char* sql);
  void LogError(const char* doing);

  bool mSave;
  bool mOnDisk = false;
  sqlite3* mDb = nullptr;
  Statements* mStatements = nullptr;
  int64_t mInstall = -1;
  std::vector<int64_t> mUsers;  // user row ids in slot order
};
