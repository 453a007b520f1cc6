/*
 * Runs one playing of a sound by driving its stream and its clock together. Two pause flags are
 * kept apart, and the stream resumes only when neither holds it. Once Kill has marked the instance
 * dead, a pause no longer suspends it but cuts it off at once.
 */
#include "core/sound/soundinstance.h"

#include "core/base/clock.h"
#include "core/base/log.h"
#include "core/settings/settings.h"
#include "core/sound/sound.h"
#include "core/sound/soundinstancedata.h"
#include "core/sound/soundmanager.h"

TSoundInstance::TSoundInstance(const std::shared_ptr<TSound>& sound, bool loop)
    : mLoop(loop), mClock(TClock::Create()), mOwner(sound) {
  // With weak ownership the playing does not keep its sound alive through mOwner; the file name is
  // copied for the log line written once the sound is gone.
  if (IsEnabled("warnondeadsound")) {
    mWeakOwnership = true;
    mWeakOwner = sound;
    mFileName = sound->GetFileName();
    mOwner.reset();
  }
  // Uses the parameter, since mOwner may just have been reset.
  mData = std::make_unique<TSoundInstanceData>(mClock, sound->GetDataSource(), sound, loop);
  mGroup = sound->GetGroup();
}

// The stream goes first: it stops its buffer at once.
TSoundInstance::~TSoundInstance() { mData.reset(); }

void TSoundInstance::BindData() { mData->SetInstance(weak_from_this()); }

void TSoundInstance::Play(float fadeIn) {
  TSoundManager* manager = GetSoundManager();
  // Taken over first, because the flag decides whether the stream starts now or is left to the end
  // of the global pause.
  SetGlobalPause(manager && manager->IsGloballyPaused());
  if (!mGlobalPause) mData->Play(true, fadeIn);
  mOwnPause = false;
  mClock->Stop();
  mClock->Start();
  // Playing time does not run while all sounds are paused.
  if (mGlobalPause) mClock->Pause();
}

void TSoundInstance::SetPaused(bool pause, float fade) {
  if (mDead) {
    if (pause) Kill(0.0f);
    return;
  }
  if (pause == mOwnPause) return;
  mOwnPause = pause;
  // Only the flag changes here; SetGlobalPause reads it when the global pause ends.
  if (mGlobalPause) return;
  mData->SetPaused(pause, fade);
  if (pause)
    mClock->Pause();
  else
    mClock->Start();
}

void TSoundInstance::SetGlobalPause(bool pause) {
  if (mDead) {
    if (pause) Kill(0.0f);
    return;
  }
  if (pause == mGlobalPause) return;
  mGlobalPause = pause;
  // A sound paused on its own is already silent, and must stay so when the global pause ends.
  if (!mOwnPause) mData->SetPaused(pause, 0.0f);
  if (pause)
    mClock->Pause();
  else
    mClock->Start();
}

void TSoundInstance::Kill(float fade) {
  mDead = true;
  mData->Stop(fade);
}

void TSoundInstance::SetVolume(float volume) { mData->SetVolume(volume); }

// Not a plain query: each call also does a refill step.
bool TSoundInstance::IsPlaying() { return mData->Refill(); }

bool TSoundInstance::IsDonePlaying() {
  // One-shot effects skip the owner check and play to their end even when their sound is gone.
  if (GetGroup() == 0 && !mLoop) return mData->IsFinished();
  if (mWeakOwnership && mWeakOwner.expired()) {
    WriteLog("TSoundInstance[%p:%s]::IsDonePlaying() notices no owner - calls Kill.", static_cast<const void*>(this),
             mFileName);
    Kill(0.0f);
    return true;
  }
  return mData->IsFinished();
}

std::shared_ptr<TSound> TSoundInstance::GetSound() {
  if (std::shared_ptr<TSound> sound = mWeakOwner.lock()) return sound;
  return mOwner;
}

int32_t TSoundInstance::GetGroup() {
  std::shared_ptr<TSound> owner = mWeakOwnership ? mWeakOwner.lock() : mOwner;
  return owner ? owner->GetGroup() : mGroup;
}

void TSoundInstance::SetOwner(const std::shared_ptr<TSound>& sound) {
  if (mWeakOwnership)
    mWeakOwner = sound;
  else
    mOwner = sound;
}
