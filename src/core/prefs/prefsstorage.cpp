/*
 * Lays the changes kept in memory over the values in the file: a read asks the pending changes
 * first, then the file. A write is compared with that combined view, and one that changes
 * something stays pending until a commit. An installation has to be selected before Read or Write
 * can succeed.
 */
#include "core/prefs/prefsstorage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/base/log.h"

using Owner = TPrefsConnection::Owner;

TPrefsStorage::TPrefsStorage(bool save) : mSave(save) {}

TPrefsStorage::~TPrefsStorage() {
  // The hold goes first: under it Commit would just note the request and return true, and the
  // changes would be lost without a log line.
  mCommitsHeld = false;
  if (mSave && mPending.HasChanges() && !Commit())
    WriteLog("ERROR: preferences cannot be saved in %s: %s; the changes since the last save are lost", mPath,
             DescribeSaveProblem(mPending.GetProblem()));
}

void TPrefsStorage::Open(const std::string& requested) {
  mFile = TPrefsConnection();
  mPath = requested.empty() ? requested : std::filesystem::path(requested).lexically_normal().string();
  // Changes not committed yet are dropped here, and the installation has to be selected again.
  mPending.Clear();
  // What cannot be opened now is kept in memory; the first commit says why.
  if (!requested.empty()) mFile.Open(requested, mPath, false, !mCommitsHeld);
}

bool TPrefsStorage::GetMeta(std::string_view key, std::string& value) {
  if (const std::string* changed = mPending.FindMeta(key)) {
    value = *changed;
    return true;
  }
  return mFile.GetMeta(key, value);
}

void TPrefsStorage::SetMeta(std::string_view key, std::string_view value) {
  if (std::string stored; GetMeta(key, stored) && stored == value) return;
  mPending.SetMeta(key, value);
}

bool TPrefsStorage::SelectInstall(std::string_view key) {
  int64_t install = -1;
  std::vector<int64_t> users;
  if (mFile.IsOpen() && !mFile.FindInstall(key, install, users)) {
    // Whatever the failed search left behind is discarded, so the installation starts as one that
    // is only in memory and the caller gets true.
    mFile.LogError("finding the installation");
    install = -1;
    users.clear();
  }
  mPending.Select(key, install, users);
  return install < 0;
}

bool TPrefsStorage::Read(int slot, std::string_view key, std::string& value) {
  if (!mPending.IsSelected() || slot < -1 || slot >= GetUserCount()) return false;
  if (const std::string* changed = mPending.Find(slot, key)) {
    value = *changed;
    return true;
  }
  const int64_t owner = mPending.RowOf(slot);
  // A slot without a row has nothing in the file. Write therefore keeps even an empty first value,
  // because this is false and not an empty match.
  if (owner < 0) return false;
  return mFile.Read(slot < 0 ? Owner::kInstall : Owner::kUser, owner, key, value);
}

bool TPrefsStorage::Write(int slot, std::string_view key, std::string_view value) {
  if (!mPending.IsSelected() || slot < -1) return false;
  mPending.AddUsersUpTo(slot);
  // The same bytes again change nothing: with no change, a commit touches no
  // file (every start stores the current profile and the last key).
  if (std::string stored; Read(slot, key, stored) && stored == value) return true;
  mPending.Set(slot, key, value);
  return true;
}

bool TPrefsStorage::DeleteUser(int slot) { return mPending.DeleteUser(slot); }

bool TPrefsStorage::Commit() {
  if (!mSave) return true;
  if (mCommitsHeld) {
    mCommitAsked = true;
    return true;
  }
  return mPending.Commit(mFile, mPath);
}

void TPrefsStorage::HoldCommits(bool held) {
  mCommitsHeld = held;
  // The request is cleared as it is read, so several commits asked for during the hold become one.
  if (!held && std::exchange(mCommitAsked, false)) Commit();
}
