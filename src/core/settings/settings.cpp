/*
 * Holds the settings in one mutex-guarded map and reacts to writes. SetConfig stores the value,
 * derives the cheat mode again if the key feeds it, and then reports the write to the action
 * registry. Each step takes the lock for itself, so another thread may write between them.
 */
#include "core/settings/settings.h"

#include <map>
#include <mutex>

#include "core/settings/configactions.h"

namespace {

// Indexed by TConfigKey, so the order must match the enum: kCfgDownloadUrl is 1 and gives
// "downloadurl". A key added to the enum without a name here would leave a null pointer at the
// end.
constexpr const char* kConfigKeyNames[kConfigKeyCount] = {
    "cheatmode", "downloadurl", "computerid", "vardomine", "installkey", "virtualvram", "buildtag", "gamename",
    "internalname", "publisher", "version", "encryptionkey", "windowtitle", "hiscorelocal", "hiscoreanon",
    "3ddebug", "atlasdebug", "assetdebug", "flashmajorversion", "monitorfrequency", "needshaders",
    "disablealphatest", "verbosedebug", "qzgamehandle", "qzgamemodename", "qzgamemedalname",
    "keepogguncompressed", "softwaretextureculling", "nowindow", "nojit", "nooshotkey", "noflipcenter",
    "portraitorientation",
};

// The loader thread reads settings while scripts may write them, so the map has
// a lock; it is never held while an action or the decipher function runs.
struct Store {
  std::mutex lock;
  std::map<TString, TString> values;
  TCheatDecipher decipher;
};

Store& TheStore() {
  // Never deleted, so settings can still be read and written during static destruction.
  static auto* store = new Store;
  return *store;
}

bool DerivesCheatMode(const TString& key) {
  std::string_view k = key.View();
  return k == "encryptionkey" || k == "cheatcode" || k == "computerid";
}

}  // namespace

void SetConfig(const TString& key, const TString& value) {
  {
    Store& store = TheStore();
    std::lock_guard guard(store.lock);
    store.values[key] = value;
  }
  // The inner block has released the lock by now, since DeriveCheatMode takes the same
  // non-recursive mutex. Deriving first lets the key's action see the new "cheatmode".
  if (DerivesCheatMode(key)) DeriveCheatMode();
  OnConfigChanged(key, value);
}

TString GetConfig(const TString& key, const TString& defaultValue) {
  Store& store = TheStore();
  std::lock_guard guard(store.lock);
  auto found = store.values.find(key);
  return found != store.values.end() ? found->second : defaultValue;
}

bool HasConfig(const TString& key) {
  Store& store = TheStore();
  std::lock_guard guard(store.lock);
  return store.values.count(key) != 0;
}

bool IsEnabled(const TString& key) { return GetConfig(key).ToInt() != 0; }

// The decipher function stays installed and no action runs; "cheatmode" goes too, until it is
// derived again.
void ClearConfig() {
  Store& store = TheStore();
  std::lock_guard guard(store.lock);
  store.values.clear();
}

bool IsScriptReadableConfig(const TString& key) { return key.View() != "encryptionkey"; }

void SetCheatCodeDecipher(TCheatDecipher decipher) {
  Store& store = TheStore();
  std::lock_guard guard(store.lock);
  store.decipher = std::move(decipher);
}

void DeriveCheatMode() {
  Store& store = TheStore();
  TCheatDecipher decipher;
  TString code, key, computerId;
  bool complete;
  {
    std::lock_guard guard(store.lock);
    decipher = store.decipher;
    auto& values = store.values;
    complete = values.count("cheatcode") && values.count("encryptionkey") && values.count("computerid");
    // Indexing a map inserts missing keys, so the values are read only once all three are known to
    // exist.
    if (complete) {
      code = values["cheatcode"];
      key = values["encryptionkey"];
      computerId = values["computerid"];
    }
  }
  // An empty std::function throws when called, so it is tested before the call.
  bool on = complete && decipher && decipher(code, key) == computerId;
  std::lock_guard guard(store.lock);
  // Written straight into the map and not through SetConfig, so deriving the mode sets off no
  // action for "cheatmode".
  store.values["cheatmode"] = on ? "1" : "0";
}

const char* ConfigKeyName(TConfigKey key) {
  return key >= 0 && key < kConfigKeyCount ? kConfigKeyNames[key] : "";
}
