#pragma once
// TPrefsStorage: the preferences as the database sees them: what the file
// holds (prefsconnection.h) under the changes kept in memory (prefspending.h).
// Changes read back at once; Commit writes them in one transaction, so a
// crash leaves the last committed state. A commit that cannot write keeps
// every change in memory and says why; the next commit tries again.
#include <string>
#include <string_view>

#include "core/prefs/prefsconnection.h"
#include "core/prefs/prefspending.h"
#include "core/prefs/saveproblem.h"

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

  bool GetMeta(std::string_view key, std::string& value);
  // Not written again when it holds the value already.
  void SetMeta(std::string_view key, std::string_view value);

  // Selects the installation's row; true when it had to be added.
  bool SelectInstall(std::string_view key);

  int GetUserCount() const { return mPending.GetUserCount(); }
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
  // While commits are held it only notes that one was asked for.
  bool Commit();
  // While held, a commit asked for waits: the changes stay in memory and read
  // back, and letting the hold go makes the commit. Held from before Open, a
  // file started there is written without waiting for the disk. The end
  // commits whether held or not.
  void HoldCommits(bool held);
  bool AreCommitsHeld() const { return mCommitsHeld; }
  // Why the last commit could not write; kNone once one has.
  TSaveProblem GetSaveProblem() const { return mPending.GetProblem(); }

 private:
  bool mSave;
  bool mCommitsHeld = false;
  bool mCommitAsked = false;  // while held
  std::string mPath;  // the file's, as far as opening it has resolved it
  TPrefsConnection mFile;
  TPrefsPending mPending;
};
