/*
 * Holds the process-wide fault hook and open mode that the device and buffer code consult.
 */
#include "system/sound/testhooks.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "system/os/deviceerror.h"

namespace sys::sound {
namespace {

std::mutex gHookMutex;
std::shared_ptr<const FaultHook> gHook;
std::atomic<bool> gHasHook{false};
std::atomic<OpenMode> gOpenMode{OpenMode::kSystem};

}  // namespace

void SetFaultHook(FaultHook hook) {
  std::lock_guard lock(gHookMutex);
  gHook = hook ? std::make_shared<const FaultHook>(std::move(hook)) : nullptr;
  gHasHook.store(gHook != nullptr);
}

uint32_t InjectedFault(Call call) {
  // Without a hook, calls skip the mutex altogether.
  if (!gHasHook.load()) return kDeviceOk;
  std::shared_ptr<const FaultHook> hook;
  {
    std::lock_guard lock(gHookMutex);
    // The copied pointer keeps the hook alive if another thread replaces it, and lets it run
    // outside the mutex, so a hook may itself call SetFaultHook.
    hook = gHook;
  }
  return hook ? (*hook)(call) : kDeviceOk;
}

void SetOpenMode(OpenMode mode) { gOpenMode.store(mode); }
OpenMode GetOpenMode() { return gOpenMode.load(); }

}  // namespace sys::sound
