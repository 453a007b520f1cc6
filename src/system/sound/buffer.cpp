/*
 * Turns buffer calls into changes on a Voice that the mixer reads from the audio callback. Device
 * calls first ask InjectedFault, so an injected error leaves all state untouched. Sound data takes
 * two steps: Lock hands out the staging block, then Unlock copies it into the ring at the
 * remembered offset. Playing state, cursor, gain and ring contents are shared with the mixer under
 * the voice's mutex, while the staging fields belong to the writer alone.
 */
#include "system/sound/buffer.h"

#include <cmath>
#include <cstring>

#include "system/sound/mixer.h"
#include "system/sound/testhooks.h"

namespace sys::sound {

double VolumeToGain(int32_t hundredths) {
  if (hundredths <= kVolumeSilent) return 0.0;
  return std::pow(10.0, hundredths / 2000.0);
}

Buffer::Buffer(std::shared_ptr<Mixer> mixer, const BufferFormat& format)
    : mMixer(std::move(mixer)), mFormat(format), mVoice(std::make_unique<Voice>(format)) {
  // Whole frames, rounded up.
  const uint64_t frames = (uint64_t(kPeriodFrames) * uint64_t(format.sampleRate) + kOutputRate - 1) / kOutputRate;
  // At 48,000 Hz a period is 1,114.56 frames, rounded up to 1,115, which is 4,460 bytes in stereo.
  mPeriodBytes = static_cast<uint32_t>(frames * mVoice->blockAlign);
  mMixer->Add(mVoice.get());
}

// The mixer holds a raw pointer to the voice, so it must let go before mVoice is destroyed.
Buffer::~Buffer() { mMixer->Remove(mVoice.get()); }

uint32_t Buffer::Play() {
  if (uint32_t fault = InjectedFault(Call::kPlay)) return fault;
  std::lock_guard lock(mVoice->mutex);
  mVoice->playing = true;
  return kDeviceOk;
}

uint32_t Buffer::Stop() {
  if (uint32_t fault = InjectedFault(Call::kStop)) return fault;
  std::lock_guard lock(mVoice->mutex);
  mVoice->playing = false;
  return kDeviceOk;
}

uint32_t Buffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  if (uint32_t fault = InjectedFault(Call::kGetPosition)) return fault;
  std::lock_guard lock(mVoice->mutex);
  // The shift drops the cursor's fraction, so the offset always falls on a frame boundary.
  const uint32_t p = static_cast<uint32_t>(mVoice->position >> 32) * mVoice->blockAlign;
  if (play) *play = p;
  if (write) *write = mVoice->playing ? (p + mPeriodBytes) % mFormat.bytes : p;
  return kDeviceOk;
}

uint32_t Buffer::Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
                      uint32_t* bytes2) {
  if (uint32_t fault = InjectedFault(Call::kLock)) return fault;
  // The offset is compared with the size before the subtraction, which would otherwise wrap. The
  // limit of half the buffer is also the size of the staging block.
  if (mLocked || !region1 || !bytes1 || bytes == 0 || bytes > mFormat.bytes / 2 || offset > mFormat.bytes ||
      bytes > mFormat.bytes - offset || offset % mVoice->blockAlign != 0 || bytes % mVoice->blockAlign != 0)
    return kSoundInvalidParam;
  // Made by the first writer, which is the stream's thread, not the one
  // that started the sound.
  if (mStaging.empty()) mStaging.resize(mFormat.bytes / 2);
  mLocked = true;
  mLockOffset = offset;
  mLockBytes = bytes;
  *region1 = mStaging.data();
  *bytes1 = bytes;
  if (region2) *region2 = nullptr;
  if (bytes2) *bytes2 = 0;
  return kDeviceOk;
}

uint32_t Buffer::Unlock(void* region1, uint32_t bytes1, void*, uint32_t) {
  if (uint32_t fault = InjectedFault(Call::kUnlock)) return fault;
  // A refused unlock leaves the range locked, so the writer can try again. Fewer bytes than were
  // locked may be committed; the rest of the range keeps its old sound.
  if (!mLocked || region1 != mStaging.data() || bytes1 > mLockBytes) return kSoundInvalidParam;
  mLocked = false;
  // Only the writer makes the ring, and outside the voice's lock, so the
  // mixer never waits on it.
  std::vector<int16_t> ring;
  // Reading the ring without the mutex works because only this method, on the writing thread, ever
  // replaces it. The size is in 16-bit samples, hence half the bytes.
  if (mVoice->ring.empty()) ring.assign(mFormat.bytes / 2, 0);
  std::lock_guard lock(mVoice->mutex);
  if (!ring.empty()) mVoice->ring.swap(ring);
  std::memcpy(reinterpret_cast<uint8_t*>(mVoice->ring.data()) + mLockOffset, mStaging.data(), bytes1);
  return kDeviceOk;
}

uint32_t Buffer::GetStatus(uint32_t* status) {
  if (uint32_t fault = InjectedFault(Call::kGetStatus)) return fault;
  std::lock_guard lock(mVoice->mutex);
  if (status) *status = mVoice->playing ? kStatusPlaying | kStatusLooping : 0;
  return kDeviceOk;
}

uint32_t Buffer::Restore() { return InjectedFault(Call::kRestore); }

uint32_t Buffer::SetVolume(int32_t hundredths) {
  if (uint32_t fault = InjectedFault(Call::kSetVolume)) return fault;
  if (hundredths < kVolumeSilent || hundredths > kVolumeFull) return kSoundInvalidParam;
  // 16.16 fixed point: -2,000 gives a gain of 0.1, stored as 6,554. It is computed before the lock
  // to keep the mixer's wait short.
  const int32_t gain = static_cast<int32_t>(std::lround(VolumeToGain(hundredths) * 65536.0));
  std::lock_guard lock(mVoice->mutex);
  mVoice->volume = hundredths;
  mVoice->gain = gain;
  return kDeviceOk;
}

int32_t Buffer::GetVolume() const {
  std::lock_guard lock(mVoice->mutex);
  return mVoice->volume;
}

}  // namespace sys::sound
