#pragma once
// A sound buffer: a ring of 16-bit PCM that the device plays in a loop, with
// a play cursor, a volume and a lock/unlock pair for writing. It stands in
// for one secondary buffer of the sound device.
//
// Play, Stop and SetVolume may come from any thread; the cursor, Lock and
// Unlock belong to one writing thread at a time. Lock hands out a staging
// block of the buffer's own, and Unlock copies it into the ring under the
// voice's lock, so the mixer waits at most for that copy.
#include <cstdint>
#include <memory>
#include <vector>

#include "system/os/deviceerror.h"
#include "system/sound/soundtypes.h"

namespace sys::sound {

class Mixer;
class Voice;

class Buffer {
 public:
  ~Buffer();
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Always looping; starts or resumes at the play cursor.
  uint32_t Play();
  // The cursor stays where it is.
  uint32_t Stop();
  // Byte offsets: play = the next frame the mixer reads; write = one device
  // period of this buffer's frames ahead of it while playing, else play.
  uint32_t GetCurrentPosition(uint32_t* play, uint32_t* write);
  // bytes up to half the buffer, not past its end; region 2 stays empty.
  uint32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2, uint32_t* bytes2);
  uint32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2);
  uint32_t GetStatus(uint32_t* status);
  // The ring is never lost; restoring always succeeds.
  uint32_t Restore();
  // -10,000..0 hundredths of a decibel; anything else is refused and the old
  // volume stays.
  uint32_t SetVolume(int32_t hundredths);
  int32_t GetVolume() const;

  const BufferFormat& GetFormat() const { return mFormat; }

 private:
  friend class Device;
  Buffer(std::shared_ptr<Mixer> mixer, const BufferFormat& format);

  std::shared_ptr<Mixer> mMixer;
  BufferFormat mFormat;
  std::unique_ptr<Voice> mVoice;
  uint32_t mPeriodBytes;  // one device period in this buffer's bytes
  // The writer's side: the staging block and the locked range.
  std::vector<uint8_t> mStaging;
  bool mLocked = false;
  uint32_t mLockOffset = 0;
  uint32_t mLockBytes = 0;
};

}  // namespace sys::sound
