#pragma once
// The preferences a crash-test writer commits at step n, and the check that a
// database holds exactly the state of one step.
#include <string>

#include "core/prefs/prefsdb.h"

namespace crashstate {

constexpr const char* kKey = "crashtstKEYS";
constexpr int kUsers = 3;

inline std::string Blob(int n) {
  std::string bytes(static_cast<size_t>(n * 37 % 3000), '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * static_cast<size_t>(n) + n) & 0xFF);
  return bytes;
}

inline TString Name(int slot, int n) { return TString::Format("u%d-%d", slot, n); }

// Writes step n without committing.
inline void Write(TPrefsDB& db, int n) {
  db.SetInt("counter", n, kPrefsGlobals, false);
  std::string blob = Blob(n);
  db.SetBinary("blob", blob.data(), static_cast<int32_t>(blob.size()), kPrefsGlobals, false);
  for (int slot = 0; slot < kUsers; ++slot) {
    db.SetString("name", Name(slot, n), slot, false);
    db.SetInt("score", n * 10 + slot, slot, false);
  }
}

// Empty when the database holds step n (n 0: nothing written yet); else what differs.
inline std::string Check(TPrefsDB& db, int n) {
  if (n == 0) return db.GetUserCount() == 0 ? "" : "users without a counter";
  if (db.GetUserCount() != kUsers) return "user count " + std::to_string(db.GetUserCount());
  std::string blob = Blob(n), stored(blob.size() + 1, '\0');
  if (db.GetBinary("blob", stored.data(), static_cast<int32_t>(stored.size()), kPrefsGlobals) != 0 ||
      db.GetBinary("blob", nullptr, 0, kPrefsGlobals) != static_cast<int32_t>(blob.size()) ||
      stored.compare(0, blob.size(), blob) != 0)
    return "blob of another step";
  for (int slot = 0; slot < kUsers; ++slot) {
    if (db.GetString("name", "", slot) != Name(slot, n)) return "name of slot " + std::to_string(slot);
    if (db.GetInt("score", -1, slot) != n * 10 + slot) return "score of slot " + std::to_string(slot);
  }
  return "";
}

}  // namespace crashstate
