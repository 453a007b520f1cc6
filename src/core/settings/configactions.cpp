/*
 * Keeps a table from setting keys to functions and runs the matching one when SetConfig reports a
 * write. Registration and lookup share one mutex, while the live flag is atomic and is tested
 * before the lock is taken. An action runs on the thread that wrote the setting.
 */
#include "core/settings/configactions.h"

#include <atomic>
#include <map>
#include <mutex>

#include "core/base/log.h"
#include "core/settings/machinespecs.h"
#include "core/settings/settings.h"

namespace {

struct Registry {
  std::mutex lock;
  std::map<TString, TConfigAction> actions;
  std::atomic<bool> live{false};

  Registry() {
    actions["memorymax"] = [](const TString& value) {
      InitLog(TString::Format("__MEMORYMAX__=%d", value.ToInt()).CStr());
    };
    // The written value is ignored; the nested SetConfig comes back into OnConfigChanged for
    // "specs".
    actions["getspecs"] = [](const TString&) { SetConfig("specs", BuildMachineDescription()); };
  }
};

Registry& TheRegistry() {
  // Never deleted, so the registry stays usable while other static objects are destroyed at exit.
  static auto* registry = new Registry;
  return *registry;
}

}  // namespace

void RegisterConfigAction(const TString& key, TConfigAction action) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.actions[key] = std::move(action);
}

void UnregisterConfigAction(const TString& key) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.lock);
  registry.actions.erase(key);
}

void SetConfigActionsLive(bool live) { TheRegistry().live.store(live); }

bool AreConfigActionsLive() { return TheRegistry().live.load(); }

void OnConfigChanged(const TString& key, const TString& value) {
  Registry& registry = TheRegistry();
  if (!registry.live.load()) return;
  TConfigAction action;
  {
    std::lock_guard guard(registry.lock);
    auto found = registry.actions.find(key);
    if (found == registry.actions.end()) return;
    // The action is copied so that it can run after the lock is released: "getspecs" re-enters
    // this function, and locking the non-recursive mutex twice would deadlock.
    action = found->second;
  }
  action(value);
}
