#pragma once
// Sound on the stepped clock: while one exists, a sound manager made opens
// the capture device, and each Step plays exactly the samples of the time
// the platform timer moved since the last step, polling the streams as the
// sound thread does, so a sound lasts as long on the stepped clock as it
// plays, however fast the machine runs. The sound thread goes on polling as
// well; with no samples played between its polls it finds nothing new.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/sound/soundmanager.h"
#include "core/sound/soundmanagerdata.h"
#include "system/os/timer.h"
#include "system/sound/device.h"
#include "system/sound/testhooks.h"

class SteppedSound {
 public:
  SteppedSound() : mLast(sys::os::Milliseconds()), mOut(2 * kChunkFrames) {
    sys::sound::SetOpenMode(sys::sound::OpenMode::kCapture);
  }
  ~SteppedSound() { sys::sound::SetOpenMode(sys::sound::OpenMode::kSystem); }
  SteppedSound(const SteppedSound&) = delete;
  SteppedSound& operator=(const SteppedSound&) = delete;

  void Step() {
    const uint32_t now = sys::os::Milliseconds();
    // A clock set back plays nothing; a jump plays at most a minute.
    const int32_t moved = static_cast<int32_t>(now - mLast);
    mLast = now;
    const uint64_t ms = static_cast<uint64_t>(std::clamp<int32_t>(moved, 0, kMaxStepMs));
    TSoundManager* manager = GetSoundManager();
    sys::sound::Device* device = GetDirectSound();
    if (!manager || !device || !device->IsCapture()) return;
    const uint64_t total = ms * sys::sound::kOutputRate + mSpare;
    mSpare = total % 1000;
    uint64_t frames = total / 1000;
    // Sounds started since the last step begin now, not a chunk later.
    manager->UpdateInstances();
    while (frames > 0) {
      const int n = static_cast<int>(std::min<uint64_t>(frames, kChunkFrames));
      device->Mix(mOut.data(), n);
      manager->UpdateInstances();
      frames -= n;
    }
    // A stream that found its end in that poll is dropped in the next.
    manager->UpdateInstances();
  }

 private:
  // About the sound thread's period, so a poll comes as often per sample.
  static constexpr int kChunkFrames = sys::sound::kPeriodFrames;
  static constexpr int32_t kMaxStepMs = 60000;

  uint32_t mLast;
  uint64_t mSpare = 0;
  std::vector<int16_t> mOut;
};
