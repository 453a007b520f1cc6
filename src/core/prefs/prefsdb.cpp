/*
 * Reads and writes preference values by slot on top of mStorage, sealing values on the way in and
 * opening them on the way out. The value calls check the slot, resolve -2 to the current user and
 * end in ReadValue or WriteValue; CommitIf then decides whether a change is committed.
 * mCurrentUser remembers the slot stored under "curuser", and mUserCache holds texts of that one
 * user, so a change of user has to empty the cache. The cipher needs its key, and the storage its
 * file, before the installation key is worked out.
 */
#include "core/prefs/prefsdb.h"

#include <cstring>
#include <string>

#include "core/base/log.h"
#include "core/files/file.h"
#include "core/files/pathalias.h"
#include "core/prefs/blowfishcipher.h"
#include "core/prefs/prefsstorage.h"
#include "core/prefs/storedvalue.h"
#include "core/settings/settings.h"

const char* const kPrefsFileName = "user:prefsdb.dat";

namespace {

const char* const kInstallFile = "install.txt";
const char* const kLastKey = "lastkey";
// An installation file holds one short line.
constexpr int kInstallFileLimit = 64 * 1024;

}  // namespace

TPrefsDB::TPrefsDB(bool save, bool holdCommits)
    : mCipher(std::make_unique<TBlowfishCipher>()), mSave(save), mStorage(std::make_unique<TPrefsStorage>(save)) {
  mStorage->HoldCommits(holdCommits);
  const TString key = GetConfig("encryptionkey");
  if (key.IsEmpty()) WriteLog("ERROR: No encryption key set before TPrefsDB construction!");
  mCipher->SetKey(key);

  // Opened before the installation key is worked out, because an empty installation file takes
  // that key from the meta rows. SetMeta comes afterwards, or the key used last would be
  // overwritten before it was read.
  mStorage->Open(std::string(ResolvePath(kPrefsFileName, false).View()));
  const TString install = DetermineInstallKey();
  std::string lastKey(install.View());
  lastKey += '\0';
  mStorage->SetMeta(kLastKey, lastKey);
  if (mStorage->SelectInstall(install.View())) CommitIf(true);
}

TPrefsDB::~TPrefsDB() = default;

// An installation file of up to 64 KB gives the key, an empty one the key used last, and a missing
// or unreadable one the setting. Names are lowered before enciphering, so "Home" and "home" select
// the same installation. The key from the meta row is not enciphered again.
TString TPrefsDB::DetermineInstallKey() {
  TFile file;
  if (file.Open(kInstallFile, 0)) {
    const int size = file.GetSize();
    if (size == 0) {
      std::string stored;
      if (!mStorage->GetMeta(kLastKey, stored)) return "unknown";
      return TString(stored.data(), static_cast<int>(stored.size()));
    }
    if (size > 0 && size <= kInstallFileLimit) {
      std::string text(static_cast<size_t>(size), '\0');
      if (file.Read(text.data(), static_cast<unsigned>(size)) == static_cast<unsigned>(size)) {
        TString lowered(text.data(), size);
        lowered.MakeLower();
        return mCipher->EncryptString(lowered);
      }
    }
    WriteLog("ERROR: %s cannot be read as an installation name; the setting installkey is used", kInstallFile);
  }
  TString setting = GetConfig("installkey");
  setting.MakeLower();
  if (setting.IsEmpty()) setting = "unknown";
  return mCipher->EncryptString(setting);
}

bool TPrefsDB::UserInRange(int user) {
  if (user >= kPrefsCurrentUser && user < kMaxUserSlots) return true;
  WriteLog("ERROR: preferences user slot %d is out of range", user);
  return false;
}

// False covers both an absent value and one that does not open under the present key, so callers
// fall back the same way for both; only the second is logged here.
bool TPrefsDB::ReadValue(int slot, const TString& key, std::string& value) {
  std::string stored;
  if (!mStorage->Read(slot, key.View(), stored)) return false;
  if (OpenStoredValue(*mCipher, stored, value)) return true;
  WriteLog("ERROR: the preference %s is damaged or was written under another key; it reads as absent", key);
  return false;
}

void TPrefsDB::WriteValue(int slot, const TString& key, std::string_view value) {
  std::string sealed = SealStoredValue(*mCipher, value);
  if (sealed.empty()) {
    WriteLog("ERROR: the preference %s is too large to store (%d bytes)", key, static_cast<int64_t>(value.size()));
    return;
  }
  mStorage->Write(slot, key.View(), sealed);
}

void TPrefsDB::CommitIf(bool commit) {
  if (commit && mSave) mStorage->Commit();
}

TString TPrefsDB::GetString(const TString& key, const TString& defaultValue, int user) {
  if (!UserInRange(user)) return defaultValue;
  std::string value;
  if (user == kPrefsCurrentUser || (user >= 0 && user == GetCurrentUser())) {
    if (key != mCurrentUserKey) {
      auto cached = mUserCache.find(key);
      if (cached != mUserCache.end() && cached->second.IsNotEmpty()) return cached->second;
    }
    const int current = GetCurrentUser();
    if (current >= 0) {
      // Only stored values are cached: a default belongs to its caller.
      if (!ReadValue(current, key, value)) return defaultValue;
      TString text(value.data(), static_cast<int>(value.size()));
      mUserCache[key] = text;
      return text;
    }
    user = kPrefsGlobals;
  }
  if (!ReadValue(user, key, value)) return defaultValue;
  return TString(value.data(), static_cast<int>(value.size()));
}

int TPrefsDB::GetInt(const TString& key, int defaultValue, int user) {
  // The default travels as text, so 5 becomes "5" and comes back through ToInt. A stored text that
  // is no number does not bring the default back.
  return GetString(key, TString::Format("%d", defaultValue), user).ToInt();
}

void TPrefsDB::SetString(const TString& key, const TString& value, int user, bool commit) {
  if (!UserInRange(user)) return;
  // With slot 3 current, a write to 5 goes straight to storage, one to 3 or -2 also refreshes the
  // cache, and one to -1 goes to the globals and makes the current user be read again.
  if (user >= 0 && user != GetCurrentUser()) {
    WriteValue(user, key, value.View());
  } else if (user == kPrefsCurrentUser && GetCurrentUser() < 0) {
    mCurrentUser = -2;
    WriteValue(kPrefsGlobals, key, value.View());
  } else if (user != kPrefsGlobals) {
    WriteValue(GetCurrentUser(), key, value.View());
    mUserCache[key] = value;
  } else {
    // "curuser" may be the key written: read it again when next asked.
    mCurrentUser = -2;
    WriteValue(kPrefsGlobals, key, value.View());
  }
  CommitIf(commit);
}

void TPrefsDB::SetInt(const TString& key, int value, int user, bool commit) {
  SetString(key, TString::Format("%d", value), user, commit);
}

int32_t TPrefsDB::GetBinary(const TString& key, void* buffer, int32_t capacity, int user) {
  if (!UserInRange(user)) return -1;
  const int slot = user == kPrefsCurrentUser ? GetCurrentUser() : user;
  // Unlike GetString, -2 with no current user does not fall back on the globals.
  if (user == kPrefsCurrentUser && slot < 0) return -1;
  std::string value;
  if (!ReadValue(slot, key, value)) return -1;
  const auto size = static_cast<int32_t>(value.size());
  // For a stored value of 12 bytes, a capacity of 8 returns 12 with nothing copied, and a capacity
  // of 12 copies them and returns 0. An empty value gives 0 either way.
  if (!buffer || capacity < size) return size;
  if (size > 0) std::memcpy(buffer, value.data(), value.size());
  return 0;
}

void TPrefsDB::SetBinary(const TString& key, const void* data, int32_t length, int user, bool commit) {
  if (!UserInRange(user)) return;
  if (length < 0 || (!data && length > 0)) {
    WriteLog("ERROR: the preference %s has no bytes to store", key);
    return;
  }
  int slot = user;
  if (user == kPrefsCurrentUser) slot = GetCurrentUser() >= 0 ? GetCurrentUser() : kPrefsGlobals;
  if (user == kPrefsGlobals) mCurrentUser = -2;
  // The text cache must not answer the key with what was there before.
  if (slot >= 0 && slot == mCurrentUser) mUserCache.erase(key);
  WriteValue(slot, key, std::string_view(static_cast<const char*>(data), static_cast<size_t>(length)));
  CommitIf(commit);
}

int TPrefsDB::GetCurrentUser() {
  if (mCurrentUser == -2) {
    std::string value;
    int index = ReadValue(kPrefsGlobals, mCurrentUserKey, value)
                    ? TString(value.data(), static_cast<int>(value.size())).ToInt()
                    : -1;
    // -2 means not read yet, so keeping a stored -2 would read storage and empty the cache at
    // every call.
    if (index == -2) index = -1;
    if (index < -1 || index >= kMaxUserSlots) {
      WriteLog("ERROR: the stored current user %d is out of range; there is none", index);
      index = -1;
    }
    mUserCache.clear();
    mCurrentUser = index;
  }
  return mCurrentUser;
}

void TPrefsDB::SetCurrentUser(int index) {
  if (index == -2) index = -1;
  if (index < -1 || index >= kMaxUserSlots) {
    WriteLog("ERROR: preferences user slot %d is out of range", index);
    return;
  }
  WriteValue(kPrefsGlobals, mCurrentUserKey, TString::Format("%d", index).View());
  mCurrentUser = index;
  mUserCache.clear();
}

int TPrefsDB::GetUserCount() { return mStorage->GetUserCount(); }

void TPrefsDB::DeleteUser(int index) {
  if (index < 0 || index >= GetUserCount()) return;
  // Taken before the row goes, since the deletion renumbers later slots. With 3 current, deleting
  // 1 makes it 2, deleting 3 leaves none, and deleting 5 changes nothing.
  const int current = GetCurrentUser();
  if (!mStorage->DeleteUser(index)) return;
  if (current == index)
    SetCurrentUser(-1);
  else if (current > index)
    SetCurrentUser(current - 1);
  mUserCache.clear();
  // One commit carries the deletion and the new current user together, so the file is not left
  // with an index that points at another slot.
  CommitIf(true);
}

void TPrefsDB::Flush() { CommitIf(true); }

void TPrefsDB::HoldCommits(bool held) { mStorage->HoldCommits(held); }

bool TPrefsDB::AreCommitsHeld() const { return mStorage->AreCommitsHeld(); }

TSaveProblem TPrefsDB::GetSaveProblem() const { return mStorage->GetSaveProblem(); }
