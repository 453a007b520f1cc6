#pragma once
// Switches for tests of the code above the sound device. A fault hook makes
// chosen device calls fail with the code it answers; capture mode makes
// devices that open no system audio device, so a test pulls the mixed output
// itself (Device::Mix) and reads every sample.
#include <cstdint>
#include <functional>

namespace sys::sound {

enum class Call { kOpen, kCreateBuffer, kPlay, kStop, kGetPosition, kLock, kUnlock, kGetStatus, kRestore, kSetVolume };

// Answers the error for a call, or kDeviceOk to let it run. null: no faults.
using FaultHook = std::function<uint32_t(Call)>;
void SetFaultHook(FaultHook hook);

enum class OpenMode { kSystem, kCapture };
void SetOpenMode(OpenMode mode);
OpenMode GetOpenMode();

// The fault the hook asks for on this call; kDeviceOk without one.
uint32_t InjectedFault(Call call);

}  // namespace sys::sound
