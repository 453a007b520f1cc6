#pragma once
// TPrefsDB: the player's preferences in "user:prefsdb.dat": values global to
// the installation and values per user slot (names, volumes, saved progress),
// every value enciphered with the key of the setting "encryptionkey". Values
// of one installation are kept apart from those of another sharing the file.
//
// The user argument: -1 the installation's globals; -2 the current user, or
// the globals when there is none; 0 and more an explicit slot, below
// kMaxUserSlots (a slot out of range reads as absent and is not written).
//
// Changes read back at once and reach the file at each commit. A commit that
// cannot write keeps them, says why (GetSaveProblem), and the next commit
// that can writes them all.
#include <cstdint>
#include <map>
#include <memory>

#include "core/base/tstring.h"
#include "core/prefs/saveproblem.h"

class TBlowfishCipher;
class TPrefsStorage;

constexpr int kPrefsGlobals = -1;
constexpr int kPrefsCurrentUser = -2;
constexpr int kMaxUserSlots = 256;

class TPrefsDB {
 public:
  // Opens the database; save: commits reach the file. holdCommits: commits
  // wait from the start, the opening's own included, until HoldCommits(false).
  explicit TPrefsDB(bool save, bool holdCommits = false);
  // Commits when saving and closes the file.
  ~TPrefsDB();
  TPrefsDB(const TPrefsDB&) = delete;
  TPrefsDB& operator=(const TPrefsDB&) = delete;

  TString GetString(const TString& key, const TString& defaultValue, int user);
  int GetInt(const TString& key, int defaultValue, int user);
  void SetString(const TString& key, const TString& value, int user, bool commit);
  void SetInt(const TString& key, int value, int user, bool commit);

  // -1 when the value or the slot is absent (also for -2 with no current
  // user); the value's length when buffer is null or capacity is smaller;
  // else 0 after copying the bytes.
  int32_t GetBinary(const TString& key, void* buffer, int32_t capacity, int user);
  void SetBinary(const TString& key, const void* data, int32_t length, int user, bool commit);

  // The current user's slot, -1 for none. Kept in the global value "curuser".
  int GetCurrentUser();
  // -2 is taken as -1 (none). Not committed.
  void SetCurrentUser(int index);
  int GetUserCount();
  // Removes a slot (later slots move down one) and commits. The current user
  // follows its own slot down; deleting the current user leaves none.
  void DeleteUser(int index);
  // Commits when saving.
  void Flush();
  // While held, a commit asked for (a write with commit set, Flush, a deleted
  // user, a new installation row) waits: its changes stay in memory and read
  // back, nothing is written, and letting the hold go commits them. The end
  // commits whether held or not.
  void HoldCommits(bool held);
  bool AreCommitsHeld() const;
  // Why the last commit could not write the changes, which stay readable
  // here and are written by the next commit that can; kNone once one has.
  TSaveProblem GetSaveProblem() const;

 private:
  bool UserInRange(int user);
  TString DetermineInstallKey();
  bool ReadValue(int slot, const TString& key, std::string& value);
  void WriteValue(int slot, const TString& key, std::string_view value);
  void CommitIf(bool commit);

  std::unique_ptr<TBlowfishCipher> mCipher;
  bool mSave;
  std::unique_ptr<TPrefsStorage> mStorage;
  const TString mCurrentUserKey = "curuser";
  int mCurrentUser = -2;  // -2: not read yet
  std::map<TString, TString> mUserCache;
};

// The preferences file's engine name.
extern const char* const kPrefsFileName;
