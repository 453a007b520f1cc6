#pragma once
// TPrefsStorage: the preferences file as an SQLite database. Its tables keep
// the database's views:
//   metaglobals(key, value)         bookkeeping rows, "lastkey" among them
//   install(id, key)                one row per installation key
//   globals(install, key, value)    an installation's global values
//   users(id, install)              its user slots, numbered in id order
//   uservalues(user, key, value)    one user's values
// Values are stored as given (already enciphered). Changes gather in memory
// and reads see them at once; Commit writes them in one transaction, so a
// crash leaves the last committed state. A commit that cannot write (the
// folder cannot be made or written, the disk is full, the database refuses)
// keeps every change in memory and says why; the next commit tries again,
// opening the file anew when it could not be opened or only for reading. A
// file that opening has to start (the one read was set aside as damaged, or is
// gone) takes every user slot and value memory holds; one whose players
// another program changed since they were read is left alone.
// A file that is damaged, or whose objects are not exactly these tables and
// their indexes, is set aside beside itself as "<name>.damaged" (".damaged.2"
// and on when that is taken) and a new one is started. Before the file
// opens, a file that is a link is set aside the same way, and companion files
// that SQLite would write through to a file elsewhere, or that it cannot read,
// are set aside or removed (prefsfiles.h): nothing outside the folder is ever
// written.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/prefs/saveproblem.h"

struct sqlite3;

class TPrefsStorage {
 public:
  // save: commits reach the file; without it every change is dropped at the end.
  explicit TPrefsStorage(bool save);
  // Commits when saving, closes the file.
  ~TPrefsStorage();
  TPrefsStorage(const TPrefsStorage&) = delete;
  TPrefsStorage& operator=(const TPrefsStorage&) = delete;

  // Opens the file, creating it (and its folder) when missing. An empty path,
  // or a file that cannot be opened, keeps the values in memory until a
  // commit can open it.
  void Open(const std::string& requested);
  bool IsOnDisk() const { return mDb != nullptr; }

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

  // Writes the changes made since the last commit that succeeded (when
  // saving); false when they could not be written, and they are kept.
  bool Commit();
  // Why the last commit could not write; kNone once one has.
  TSaveProblem GetSaveProblem() const { return mProblem; }

 private:
  // Started: the file had no tables, and now has ours with nothing in them.
  enum class OpenResult { Ok, Started, Damaged, Failed };
  struct Statements;
  using Values = std::map<std::string, std::string, std::less<>>;
  // A user slot: its row in the file (-1 while it is only in memory) and its
  // values changed since the last commit.
  struct UserRow {
    int64_t id = -1;
    Values changed;
  };

  // Opens the file into mDb, its folder made and its companions looked at
  // first; a damaged file is set aside and a new one started. mPath becomes
  // the path opened.
  OpenResult OpenFile(const std::string& requested);
  OpenResult TryOpen(const std::string& path);
  void Close();
  // Opens the file again when it is not open for writing; false, with the
  // problem, when it still cannot be written or no longer holds what was
  // read from it.
  bool OpenForWriting();
  bool MatchesWhatWasRead(int64_t& install);
  // The file holds nothing of this installation: every slot goes in as a new row.
  void ForgetRowsInFile();
  // Inside the commit's transaction; the rows the installation and the user
  // slots have then.
  bool WriteChanges(int64_t& install, std::vector<int64_t>& ids);
  void SetProblem(TSaveProblem problem, const std::string& detail);
  void LogError(const char* doing);
  // What the last failed call of the database means for saving.
  TSaveProblem ProblemOfLastError() const;

  bool mSave;
  std::string mPath;
  bool mQuiet = false;  // a repeated attempt to open logs no failure
  sqlite3* mDb = nullptr;
  Statements* mStatements = nullptr;
  // Why the last attempt to open failed, and SQLite's words for it.
  TSaveProblem mOpenProblem = TSaveProblem::kNone;
  std::string mOpenDetail;
  bool mSelected = false;  // an installation is selected
  std::string mInstallKey;
  int64_t mInstall = -1;  // the installation's row; -1 while it is only in memory
  std::vector<UserRow> mUsers;  // in slot order
  std::vector<int64_t> mRemovedUsers;  // rows in the file whose slots were deleted
  Values mMetaChanged, mGlobalsChanged;
  bool mChanged = false;  // something is not in the file yet
  TSaveProblem mProblem = TSaveProblem::kNone;
};
