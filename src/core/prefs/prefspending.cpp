/*
 * Holds the changes not yet in the file and writes them as one transaction when Commit is called.
 * The setters alter memory and raise mChanged; Commit finds a writable connection, has
 * WriteChanges put everything, and clears the changes once Finish succeeds. A slot is a position
 * in mUsers, while its id is the row in the file, below 0 until there is one. AddUsersUpTo has to
 * come before Set or Find on a new slot, since those index mUsers unchecked.
 */
#include "core/prefs/prefspending.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/prefs/prefsconnection.h"

using Owner = TPrefsConnection::Owner;

void TPrefsPending::Clear() {
  mSelected = false;
  mInstall = -1;
  mUsers.clear();
  mRemovedUsers.clear();
  mMetaChanged.clear();
  mGlobalsChanged.clear();
  mChanged = false;
  mProblem = TSaveProblem::kNone;
}

// Unsaved values and deletions of the former installation are dropped, while meta changes stay, as
// they belong to no installation. An install below 0 counts as a change in itself, so that the
// next commit adds its row.
void TPrefsPending::Select(std::string_view key, int64_t install, const std::vector<int64_t>& users) {
  mInstallKey = key;
  mSelected = true;
  mInstall = install;
  mUsers.clear();
  mRemovedUsers.clear();
  mGlobalsChanged.clear();
  for (const int64_t id : users) mUsers.push_back({id, {}});
  if (install < 0) mChanged = true;
}

int64_t TPrefsPending::RowOf(int slot) const {
  return slot < 0 ? mInstall : mUsers[static_cast<size_t>(slot)].id;
}

const std::string* TPrefsPending::FindMeta(std::string_view key) const {
  auto found = mMetaChanged.find(key);
  return found != mMetaChanged.end() ? &found->second : nullptr;
}

// Null means there is no unsaved change, not that the value is absent: the file may still hold it.
// A successful Commit clears the entries and so ends the pointer's life.
const std::string* TPrefsPending::Find(int slot, std::string_view key) const {
  const Values& changed = slot < 0 ? mGlobalsChanged : mUsers[static_cast<size_t>(slot)].changed;
  auto found = changed.find(key);
  return found != changed.end() ? &found->second : nullptr;
}

void TPrefsPending::SetMeta(std::string_view key, std::string_view value) {
  mMetaChanged.insert_or_assign(std::string(key), std::string(value));
  mChanged = true;
}

// Slots have no gaps: with one user, asking for slot 3 adds 1, 2 and 3, and the commit gives each
// a row even without values.
void TPrefsPending::AddUsersUpTo(int slot) {
  while (slot >= GetUserCount()) {
    mUsers.emplace_back();
    mChanged = true;
  }
}

void TPrefsPending::Set(int slot, std::string_view key, std::string_view value) {
  Values& changed = slot < 0 ? mGlobalsChanged : mUsers[static_cast<size_t>(slot)].changed;
  changed.insert_or_assign(std::string(key), std::string(value));
  mChanged = true;
}

bool TPrefsPending::DeleteUser(int slot) {
  if (slot < 0 || slot >= GetUserCount()) return false;
  const int64_t id = mUsers[static_cast<size_t>(slot)].id;
  if (id >= 0) mRemovedUsers.push_back(id);
  mUsers.erase(mUsers.begin() + slot);
  mChanged = true;
  return true;
}

bool TPrefsPending::Commit(TPrefsConnection& file, std::string& path) {
  if (!mChanged) return true;
  if (!OpenForWriting(file, path)) return false;
  int64_t install = -1;
  std::vector<int64_t> ids;
  // Every change or none: a failure anywhere leaves the file as it was and
  // the changes in memory for the next commit.
  if (!file.Begin() || !WriteChanges(file, install, ids) || !file.Finish()) {
    // Read before Abandon, whose rollback would replace the error SQLite reports.
    const TSaveProblem problem = file.ProblemOfLastError();
    const std::string detail = file.LastError();
    file.Abandon();
    SetProblem(problem, detail, path);
    return false;
  }
  // Row numbers are taken over only now; after a rollback they would name rows the file does not
  // have.
  mInstall = install;
  for (size_t i = 0; i < mUsers.size(); ++i) {
    mUsers[i].id = ids[i];
    mUsers[i].changed.clear();
  }
  mRemovedUsers.clear();
  mMetaChanged.clear();
  mGlobalsChanged.clear();
  mChanged = false;
  if (mProblem != TSaveProblem::kNone) WriteLog("Preferences are saved again in %s", path);
  mProblem = TSaveProblem::kNone;
  return true;
}

bool TPrefsPending::OpenForWriting(TPrefsConnection& file, std::string& path) {
  if (file.IsWritable()) return true;
  if (path.empty()) {
    SetProblem(TSaveProblem::kFolderCannotBeMade, "there is no folder for it", path);
    return false;
  }
  // The file open now, if any, stays for reading until another can write.
  TPrefsConnection writable;
  // Quiet, because SetProblem below reports the failure.
  const TPrefsConnection::OpenResult result = writable.Open(path, path, true);
  TSaveProblem problem = writable.GetOpenProblem();
  std::string detail = writable.GetOpenDetail();
  int64_t install = mInstall;
  if (result == TPrefsConnection::OpenResult::Ok || result == TPrefsConnection::OpenResult::Started) {
    if (!writable.IsWritable()) {
      problem = TSaveProblem::kCannotBeWritten;
      detail = "it opens for reading only";
    } else if (result == TPrefsConnection::OpenResult::Started) {
      // Started here (the file read was set aside, or is gone): nobody's
      // players are in it, and memory holds the only copy of ours.
      problem = TSaveProblem::kNone;
    } else if (!MatchesWhatWasRead(writable, install)) {
      problem = TSaveProblem::kRefused;
      detail = "another program changed its players since they were read";
    } else {
      problem = TSaveProblem::kNone;
    }
  }
  if (problem != TSaveProblem::kNone) {
    SetProblem(problem, detail, path);
    return false;
  }
  file = std::move(writable);
  if (result == TPrefsConnection::OpenResult::Started)
    ForgetRowsInFile();
  else
    mInstall = install;
  return true;
}

// Changes are kept by row id, so they may go only into a file whose users are still those read.
// Having read 4, 7 and 9 and deleted 7, memory has 4 and 9 plus the removed 7; sorted, they equal
// the file's list, while a row 10 added by another program makes the match fail.
bool TPrefsPending::MatchesWhatWasRead(TPrefsConnection& file, int64_t& install) {
  std::vector<int64_t> inFile, known;
  int64_t found = -1;
  if (!file.FindInstall(mInstallKey, found, inFile)) return false;
  for (const UserRow& row : mUsers)
    if (row.id >= 0) known.push_back(row.id);
  known.insert(known.end(), mRemovedUsers.begin(), mRemovedUsers.end());
  std::sort(known.begin(), known.end());
  if (mInstall >= 0) return found == mInstall && inFile == known;
  // Nothing was read from a file: one that has no players of this
  // installation yet takes what was kept.
  if (!known.empty() || !inFile.empty()) return false;
  install = found;
  return true;
}

// With the ids at -1, WriteChanges adds the installation and its users anew. The removed ids name
// rows of the former file and mean nothing in the new one.
void TPrefsPending::ForgetRowsInFile() {
  mInstall = -1;
  for (UserRow& row : mUsers) row.id = -1;
  mRemovedUsers.clear();
}

// The installation's row comes first because globals and new users are stored under it. New
// numbers go into ids and not into mUsers, which must stay as it is if the transaction fails.
bool TPrefsPending::WriteChanges(TPrefsConnection& file, int64_t& install, std::vector<int64_t>& ids) {
  install = mInstall;
  if (install < 0 && !file.AddInstall(mInstallKey, install)) return false;
  // A deleted slot's row and its values go in this one transaction.
  for (const int64_t id : mRemovedUsers)
    if (!file.DeleteUser(id)) return false;
  for (const auto& [key, value] : mMetaChanged)
    if (!file.PutMeta(key, value)) return false;
  for (const auto& [key, value] : mGlobalsChanged)
    if (!file.PutValue(Owner::kInstall, install, key, value)) return false;
  ids.clear();
  for (const UserRow& row : mUsers) {
    int64_t id = row.id;
    // Users are added in slot order and numbered after the existing rows, so slots keep their
    // places when the file is read again.
    if (id < 0 && !file.AddUser(install, id)) return false;
    ids.push_back(id);
    for (const auto& [key, value] : row.changed)
      if (!file.PutValue(Owner::kUser, id, key, value)) return false;
  }
  return true;
}

void TPrefsPending::SetProblem(TSaveProblem problem, const std::string& detail, const std::string& path) {
  // Said once: every commit after the first failure fails alike.
  if (problem != mProblem)
    WriteLog("ERROR: preferences cannot be saved in %s: %s (%s); they are kept and saved once that works again",
             path, DescribeSaveProblem(problem), detail);
  mProblem = problem;
}
