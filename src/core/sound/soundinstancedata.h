#pragma once
// TSoundInstanceData: one playing stream. It owns a looping device buffer of
// 512 KiB in two halves, filled half by half from its spooler by the sound
// thread's polls: when the play cursor has left a half, that half gets the
// next data. At the end of the data the rest is padded with silence, and
// playback stops once the cursor reaches a half that got none. Volumes,
// fades, pauses and stops are applied to the buffer here; every failed
// device call is logged and the stream goes on as far as it can.
//
// Every operation runs under the stream's own mutex, taken after the
// manager's when both are held.
#include <cstdint>
#include <memory>

#include "core/base/mutex.h"
#include "core/sound/soundspooler.h"

class TClock;

namespace sys::sound {
class Buffer;
}

// Every stream's buffer, whatever its format, and one half of it.
constexpr uint32_t kStreamBufferBytes = 524288;
constexpr uint32_t kStreamHalfBytes = kStreamBufferBytes / 2;

// A volume ramp on a clock of its own, started when the fade is made.
struct SoundFade {
  std::shared_ptr<TClock> clock;
  float duration = 0.0f;  // seconds
  float from = 0.0f;
  float to = 0.0f;
  bool stopAtEnd = false;
  bool pauseAtEnd = false;

  // The fade's value now; false once the fade has run its time (value = to).
  bool GetValue(float& value) const;
};

// Hundredths of a decibel for a linear volume, clamped to 0..1 first: 0 is
// -10,000, any other x is -5000 x (1 - x) truncated toward zero.
int32_t VolumeToHundredths(float volume);

class TSoundInstanceData : public TSoundSpooler {
 public:
  TSoundInstanceData(std::shared_ptr<TClock> clock, std::shared_ptr<TSoundDataSource> source,
                     std::shared_ptr<TSound> sound, bool loop);
  ~TSoundInstanceData() override;

  // restart: from the start of the data (the first start); otherwise a
  // resume, which goes on from the buffer's cursor once it has played.
  void Play(bool restart, float fadeIn);
  void SetPaused(bool pause, float fade);
  // fade 0 or less: at once.
  void Stop(float fade);
  // Also advances a running fade and carries out its end.
  void SetVolume(float volume);
  // One poll of the sound thread: refills a half when the cursor has left
  // it. true while the stream goes on.
  bool Refill();
  bool IsFinished();
  // The listener of this stream's events, set under the stream's mutex.
  void SetListener(std::shared_ptr<TSoundEventListener> listener);

  // The device buffer; null without a device or when it could not be made.
  sys::sound::Buffer* GetBuffer() const { return mBuffer.get(); }

 private:
  void Rewind();
  void StartFade(float seconds, float from, float to, bool stopAtEnd, bool pauseAtEnd);
  void StartBuffer(int line);

  TMutex mMutex;
  std::shared_ptr<TClock> mClock;
  float mVolume = 1.0f;
  float mFixedFactor = 1.0f;
  std::unique_ptr<SoundFade> mFade;
  int mLastFilledHalf = 2;
  int mSilentHalf = 0;  // 0 none, else the first half that got no data
  std::unique_ptr<sys::sound::Buffer> mBuffer;
  bool mStartPending = false;
  bool mPlaying = false;
  bool mFinished = false;
  bool mExhausted = false;
  // Playback has begun since the last restart, so a resume needs no fill.
  bool mStarted = false;
  const bool mLoop;
};
