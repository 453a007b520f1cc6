#pragma once
// Where a profile's progress is stored: the values of one user of the
// preferences database. The progress reads and writes through this, so that
// tests and the fuzzer can hand it any stored bytes.
#include <cstdint>

#include "core/base/tstring.h"

class TPrefsDB;

class C_ProgressStore {
 public:
  virtual ~C_ProgressStore() = default;
  // -1 when absent; the value's size when buffer is null or too small (nothing
  // copied); else 0 after copying.
  virtual int32_t GetBinary(const TString& key, void* buffer, int32_t capacity) = 0;
  virtual int GetInt(const TString& key, int defaultValue) = 0;
  // Each write is committed at once.
  virtual void SetBinary(const TString& key, const void* data, int32_t size) = 0;
  virtual void SetInt(const TString& key, int value) = 0;
  virtual void Flush() = 0;
};

// One profile of the preferences database.
class C_PrefsProgressStore : public C_ProgressStore {
 public:
  C_PrefsProgressStore(TPrefsDB& prefs, int user) : mPrefs(prefs), mUser(user) {}
  int32_t GetBinary(const TString& key, void* buffer, int32_t capacity) override;
  int GetInt(const TString& key, int defaultValue) override;
  void SetBinary(const TString& key, const void* data, int32_t size) override;
  void SetInt(const TString& key, int value) override;
  void Flush() override;

 private:
  TPrefsDB& mPrefs;
  int mUser;
};
