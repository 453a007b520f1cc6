#pragma once
// TPrefsPending: what memory holds of the preferences that the file does not
// have yet, and the commit that writes it.
// Kept: every value set (bookkeeping, the installation's globals, each user
// slot's), every slot added or deleted, and the rows in the file the slots
// stand for, until a commit has written them; reads see them first.
// Written: by a commit, all in one transaction or none. When the file is not
// open for writing, the commit opens it again first: a file that opening had
// to start (the one read was set aside as damaged, or is gone) takes every
// slot and value memory holds; one whose players another program changed
// since they were read is left alone, and the one read stays open for reading.
// Told: why a commit could not write (GetProblem), in a log line when the
// reason changes, and that the preferences are saved again once one has.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/prefs/saveproblem.h"

class TPrefsConnection;

class TPrefsPending {
 public:
  // Nothing kept, no installation selected, nothing to tell.
  void Clear();
  // Selects the installation with its row in the file and its users' rows,
  // in slot order (-1 and none when the file has none): its slots start with
  // no changes.
  void Select(std::string_view key, int64_t install, const std::vector<int64_t>& users);
  bool IsSelected() const { return mSelected; }
  int GetUserCount() const { return static_cast<int>(mUsers.size()); }
  // The row in the file that the slot's values are read from (-1: the
  // installation's globals); -1 while it is only in memory.
  int64_t RowOf(int slot) const;

  // The value kept for the key, or null.
  const std::string* FindMeta(std::string_view key) const;
  // slot -1: the installation's globals; the slot must exist.
  const std::string* Find(int slot, std::string_view key) const;
  void SetMeta(std::string_view key, std::string_view value);
  // Appends empty user slots until the slot exists.
  void AddUsersUpTo(int slot);
  void Set(int slot, std::string_view key, std::string_view value);
  // Removes the slot; later slots move down one.
  bool DeleteUser(int slot);
  // Something is not in the file yet.
  bool HasChanges() const { return mChanged; }

  // Writes what is kept into the file, opening it again when it is not open
  // for writing (path: the file's, updated as opening it resolves it); false
  // when it could not be written, and everything is kept.
  bool Commit(TPrefsConnection& file, std::string& path);
  TSaveProblem GetProblem() const { return mProblem; }

 private:
  using Values = std::map<std::string, std::string, std::less<>>;
  // A user slot: its row in the file (-1 while it is only in memory) and its
  // values changed since the last commit.
  struct UserRow {
    int64_t id = -1;
    Values changed;
  };

  // The retry: false, with the problem, when the file still cannot be
  // written or no longer holds what was read from it.
  bool OpenForWriting(TPrefsConnection& file, std::string& path);
  bool MatchesWhatWasRead(TPrefsConnection& file, int64_t& install);
  // The file holds nothing of this installation: every slot goes in as a new row.
  void ForgetRowsInFile();
  // Inside the commit's transaction; the rows the installation and the user
  // slots have then.
  bool WriteChanges(TPrefsConnection& file, int64_t& install, std::vector<int64_t>& ids);
  void SetProblem(TSaveProblem problem, const std::string& detail, const std::string& path);

  bool mSelected = false;  // an installation is selected
  std::string mInstallKey;
  int64_t mInstall = -1;  // the installation's row; -1 while it is only in memory
  std::vector<UserRow> mUsers;  // in slot order
  std::vector<int64_t> mRemovedUsers;  // rows in the file whose slots were deleted
  Values mMetaChanged, mGlobalsChanged;
  bool mChanged = false;
  TSaveProblem mProblem = TSaveProblem::kNone;
};
