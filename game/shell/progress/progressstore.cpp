/*
 * Forwards reads and writes to the preferences database, adding the profile number the store was
 * built with, so the same key holds a separate value for each profile. It keeps no copy of its
 * own.
 */
#include "game/shell/progress/progressstore.h"

#include "core/prefs/prefsdb.h"

int32_t C_PrefsProgressStore::GetBinary(const TString& key, void* buffer, int32_t capacity) {
  return mPrefs.GetBinary(key, buffer, capacity, mUser);
}

int C_PrefsProgressStore::GetInt(const TString& key, int defaultValue) {
  return mPrefs.GetInt(key, defaultValue, mUser);
}

void C_PrefsProgressStore::SetBinary(const TString& key, const void* data, int32_t size) {
  mPrefs.SetBinary(key, data, size, mUser, true);
}

void C_PrefsProgressStore::SetInt(const TString& key, int value) { mPrefs.SetInt(key, value, mUser, true); }

void C_PrefsProgressStore::Flush() { mPrefs.Flush(); }
