#pragma once
// TPrefsConnection: the preferences file open as an SQLite database. Its
// tables keep the database's views:
//   metaglobals(key, value)         bookkeeping rows, "lastkey" among them
//   install(id, key)                one row per installation key
//   globals(install, key, value)    an installation's global values
//   users(id, install)              its user slots, numbered in id order
//   uservalues(user, key, value)    one user's values
// Values are stored as given (already enciphered).
// A file that is damaged, or whose objects are not exactly these tables and
// their indexes, is set aside beside itself as "<name>.damaged" (".damaged.2"
// and on when that is taken) and a new one is started. Before the file
// opens, a file that is a link is set aside the same way, and companion files
// that SQLite would write through to a file elsewhere, or that it cannot read,
// are set aside or removed (prefsfiles.h): nothing outside the folder is ever
// written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/prefs/saveproblem.h"

struct sqlite3;

class TPrefsConnection {
 public:
  // Started: the file had no tables, and now has ours with nothing in them.
  enum class OpenResult { Ok, Started, Damaged, Failed };
  enum class Owner { kInstall, kUser };

  TPrefsConnection();
  ~TPrefsConnection();
  TPrefsConnection(TPrefsConnection&& other) noexcept;
  TPrefsConnection& operator=(TPrefsConnection&& other) noexcept;

  // Opens the file, its folder made and its companions looked at first; a
  // damaged file is set aside and a new one started. path becomes the path
  // opened once the folder is there. quiet: a repeated attempt, whose
  // failures are told by the caller, logs none of them. syncStart false: the
  // tables of a file started here are written without waiting for the disk
  // (it holds nothing yet; the first commit's sync takes them with it).
  OpenResult Open(std::string requested, std::string& path, bool quiet, bool syncStart = true);
  bool IsOpen() const { return mStatements != nullptr; }
  bool IsWritable() const;
  // Why the last attempt to open failed, and SQLite's words for it.
  TSaveProblem GetOpenProblem() const { return mOpenProblem; }
  const std::string& GetOpenDetail() const { return mOpenDetail; }

  // Reads of an open file; false when absent, and logged when the file
  // cannot be read.
  bool GetMeta(std::string_view key, std::string& value);
  bool Read(Owner owner, int64_t row, std::string_view key, std::string& value);
  // The installation's row (-1 when there is none) and its users in id
  // order; false when they cannot be read.
  bool FindInstall(std::string_view key, int64_t& install, std::vector<int64_t>& users);

  // Writes, between Begin and Finish; Abandon rolls back what a failure
  // left open.
  bool Begin();
  bool Finish();
  void Abandon();
  bool AddInstall(std::string_view key, int64_t& install);
  // The row and its values go together.
  bool DeleteUser(int64_t user);
  bool PutMeta(std::string_view key, std::string_view value);
  bool PutValue(Owner owner, int64_t row, std::string_view key, std::string_view value);
  // Added after every row there is: slots stay in id order.
  bool AddUser(int64_t install, int64_t& user);

  // What the last failed call means for saving, and SQLite's words for it.
  TSaveProblem ProblemOfLastError() const;
  std::string LastError() const;
  void LogError(const char* doing, bool quiet = false);

 private:
  struct Statements;

  OpenResult TryOpen(const std::string& path, bool quiet, bool syncStart);
  void Close();

  sqlite3* mDb = nullptr;
  std::unique_ptr<Statements> mStatements;
  TSaveProblem mOpenProblem = TSaveProblem::kNone;
  std::string mOpenDetail;
};
