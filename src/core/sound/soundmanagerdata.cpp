/*
 * Opens the sound device for the lifetime of one object and publishes a plain pointer to it, which
 * streams fetch without a lock.
 */
#include "core/sound/soundmanagerdata.h"

#include <atomic>

#include "core/base/log.h"
#include "system/sound/device.h"

const char* const kSoundInstanceModule = "soundinstancedata";
const char* const kSoundManagerModule = "soundmanagerdata";

namespace {
std::atomic<sys::sound::Device*> gDevice{nullptr};
constexpr int kLineCreateDevice = 40;
}  // namespace

TSoundManagerData::TSoundManagerData() {
  if (uint32_t error = sys::sound::Device::Open(mDevice)) {
    LogDxError(error, kSoundManagerModule, kLineCreateDevice);
    return;
  }
  gDevice.store(mDevice.get());
}

TSoundManagerData::~TSoundManagerData() {
  sys::sound::Device* mine = mDevice.get();
  // Withdrawn before the device is destroyed, and only if it is this object's own.
  gDevice.compare_exchange_strong(mine, nullptr);
  mDevice.reset();
}

sys::sound::Device* GetDirectSound() { return gDevice.load(); }
