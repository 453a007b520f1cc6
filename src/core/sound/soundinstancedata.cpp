#include "core/sound/soundinstancedata.h"

#include <algorithm>
#include <cstring>

#include "core/base/clock.h"
#include "core/base/log.h"
#include "core/sound/sounddatasource.h"
#include "core/sound/soundmanagerdata.h"
#include "system/sound/buffer.h"
#include "system/sound/device.h"

namespace {

// Where each failed device call is reported from.
enum Line : int {
  kLineCreateBuffer = 128,
  kLineStopRestart = 251,
  kLineGetPosition = 305,
  kLinePlayWithoutFill = 346,
  kLineStopAtEnd = 358,
  kLineLock = 387,
  kLineUnlock = 400,
  kLinePlayAfterFill = 408,
  kLineStopNow = 432,
  kLineGetStatus = 479,
  kLineRestore = 482,
  kLineSetVolume = 484,
  kLineStopPause = 536,
};

void Check(uint32_t error, int line) {
  if (error != sys::kDeviceOk) LogDxError(error, kSoundInstanceModule, line);
}

uint32_t HalfOffset(int half) { return half == 1 ? 0 : kStreamHalfBytes; }

}  // namespace

bool SoundFade::GetValue(float& value) const {
  const float t = static_cast<float>(clock->GetTime()) / 1000.0f;
  if (duration < t) {
    value = to;
    return false;
  }
  const float p = t / duration;
  value = from * (1.0f - p) + to * p;
  return true;
}

int32_t VolumeToHundredths(float volume) {
  // A product of master, group and fade outside 0..1 would be refused by the
  // device, which keeps its old level.
  const float x = std::clamp(volume, 0.0f, 1.0f);
  if (x == 0.0f) return sys::sound::kVolumeSilent;
  return static_cast<int32_t>(x * 0.0f - (1.0f - x) * 5000.0f);
}

TSoundInstanceData::TSoundInstanceData(std::shared_ptr<TClock> clock, std::shared_ptr<TSoundDataSource> source,
                                       std::shared_ptr<TSound> sound, bool loop)
    : TSoundSpooler(std::move(sound), std::move(source)), mClock(std::move(clock)), mLoop(loop) {
  sys::sound::Device* device = GetDirectSound();
  if (!device) {
    WriteLog("Warning: No DirectSound handle found. No sound device on system?");
    return;
  }
  sys::sound::BufferFormat format;
  format.channels = GetChannels();
  format.sampleRate = GetSampleRate();
  format.bytes = kStreamBufferBytes;
  Check(device->CreateBuffer(format, mBuffer), kLineCreateBuffer);
}

TSoundInstanceData::~TSoundInstanceData() {
  TMutexLock lock(mMutex);
  Stop(0.0f);
  mBuffer.reset();
}

void TSoundInstanceData::StartFade(float seconds, float from, float to, bool stopAtEnd, bool pauseAtEnd) {
  auto fade = std::make_unique<SoundFade>();
  fade->clock = TClock::Create();
  fade->clock->Start();
  fade->duration = seconds;
  fade->from = from;
  fade->to = to;
  fade->stopAtEnd = stopAtEnd;
  fade->pauseAtEnd = pauseAtEnd;
  mFade = std::move(fade);
}

void TSoundInstanceData::StartBuffer(int line) {
  Check(mBuffer->Play(), line);
  mPlaying = true;
  mStarted = true;
}

void TSoundInstanceData::Play(bool restart, float fadeIn) {
  TMutexLock lock(mMutex);
  mFade.reset();
  if (fadeIn > 0.0f) StartFade(fadeIn, 0.0f, 1.0f, false, false);
  SetVolume(mVolume);
  if (restart) {
    if (mBuffer) {
      Check(mBuffer->Stop(), kLineStopRestart);
      mPlaying = false;
    }
    Rewind();
  }
  if (!mBuffer || mPlaying || mFinished) return;
  if (mStarted) {
    // A resume: the halves still hold what comes next, in order.
    StartBuffer(kLinePlayWithoutFill);
  } else {
    // The first half is filled and playback starts at the next poll.
    mStartPending = true;
  }
}

void TSoundInstanceData::SetPaused(bool pause, float fade) {
  TMutexLock lock(mMutex);
  mFade.reset();
  if (pause && fade > 0.0f) {
    StartFade(fade, 1.0f, 0.0f, false, true);
  } else if (pause) {
    // A start that has not happened yet waits for the resume.
    mStartPending = false;
    if (mBuffer && mPlaying) {
      Check(mBuffer->Stop(), kLineStopPause);
      mPlaying = false;
    }
  } else {
    Play(false, fade);
  }
}

void TSoundInstanceData::Stop(float fade) {
  TMutexLock lock(mMutex);
  mFade.reset();
  mStartPending = false;
  if (!mBuffer || !mPlaying) {
    mFinished = true;
  } else if (fade > 0.0f) {
    StartFade(fade, 1.0f, 0.0f, true, false);
  } else {
    Check(mBuffer->Stop(), kLineStopNow);
    mPlaying = false;
    mFinished = true;
  }
}

void TSoundInstanceData::SetVolume(float volume) {
  TMutexLock lock(mMutex);
  mVolume = volume;
  float factor = 1.0f;
  if (mFade && !mFade->GetValue(factor)) {
    const bool stopAtEnd = mFade->stopAtEnd;
    const bool pauseAtEnd = mFade->pauseAtEnd;
    if (stopAtEnd)
      Stop(0.0f);
    else if (pauseAtEnd)
      SetPaused(true, 0.0f);
    mFade.reset();
  }
  const int32_t value = VolumeToHundredths(mVolume * factor * mFixedFactor);
  if (!mBuffer) return;
  uint32_t status = 0;
  Check(mBuffer->GetStatus(&status), kLineGetStatus);
  if (status & sys::sound::kStatusBufferLost) Check(mBuffer->Restore(), kLineRestore);
  Check(mBuffer->SetVolume(value), kLineSetVolume);
}

void TSoundInstanceData::Rewind() {
  mPosition = 0;
  mExhausted = GetTotalDuration() <= 0.0f;
  // The next start fills half 1 afresh.
  mStarted = false;
  mLastFilledHalf = 2;
  mSilentHalf = 0;
}

bool TSoundInstanceData::Refill() {
  TMutexLock lock(mMutex);
  if (!mBuffer) {
    const bool within = mClock->GetTime() <= GetTotalDuration() * 1000.0f;
    // With nothing to play it on, a one-shot ends by its clock.
    if (!within && !mLoop) mFinished = true;
    return within;
  }
  if (!mPlaying && !mStartPending) return false;

  uint32_t play = UINT32_MAX, write = UINT32_MAX;
  Check(mBuffer->GetCurrentPosition(&play, &write), kLineGetPosition);
  // The half to fill is the one neither cursor is in. Near the end of the
  // ring the write cursor wraps to the start while the play cursor is still
  // in half 2; that half is not free yet, so the poll waits.
  const bool wrapped = write < play;
  int target;
  if (mStartPending)
    target = 1;
  else if (!wrapped && write < kStreamHalfBytes)
    target = 2;
  else if (wrapped || play <= kStreamHalfBytes)
    return true;
  else
    target = 1;

  if (target == mLastFilledHalf) {
    if (mStartPending) {
      mStartPending = false;
      StartBuffer(kLinePlayWithoutFill);
    }
    return true;
  }
  if (mExhausted && mSilentHalf != 0 && mSilentHalf != target) {
    // The cursor has reached the silent half: the stream is over.
    mFinished = true;
    Check(mBuffer->Stop(), kLineStopAtEnd);
    mPlaying = false;
    return false;
  }

  // The half is locked before anything is read, so a refused lock loses no
  // data: the next poll tries the same half with the same data.
  void* region = nullptr;
  uint32_t regionBytes = 0;
  if (uint32_t error = mBuffer->Lock(HalfOffset(target), kStreamHalfBytes, &region, &regionBytes, nullptr, nullptr)) {
    LogDxError(error, kSoundInstanceModule, kLineLock);
    return false;
  }
  mLastFilledHalf = target;
  uint32_t bytesRead = 0;
  mExhausted = !Read(regionBytes, static_cast<uint8_t*>(region), bytesRead, mLoop);
  if (bytesRead == 0) mSilentHalf = target;
  Check(mBuffer->Unlock(region, regionBytes, nullptr, 0), kLineUnlock);

  if (mStartPending) {
    mStartPending = false;
    StartBuffer(kLinePlayAfterFill);
  }
  return true;
}

bool TSoundInstanceData::IsFinished() {
  TMutexLock lock(mMutex);
  return mFinished;
}

void TSoundInstanceData::SetListener(std::shared_ptr<TSoundEventListener> listener) {
  TMutexLock lock(mMutex);
  TSoundSpooler::SetListener(std::move(listener));
}
