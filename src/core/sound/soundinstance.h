#pragma once
// TSoundInstance: one playing of a TSound. The sound manager keeps it until
// it is done, so a caller may drop its handle and the sound plays on. It
// owns its stream and a clock of its playing time, and keeps its own pause
// (from TSound::Pause) apart from the global one (TSoundManager::PauseAll).
//
// The manager's paths call it under the manager's mutex; the stream takes
// its own mutex inside.
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

class TClock;
class TSound;
class TSoundInstanceData;

class TSoundInstance : public std::enable_shared_from_this<TSoundInstance> {
 public:
  TSoundInstance(const std::shared_ptr<TSound>& sound, bool loop);
  virtual ~TSoundInstance();
  TSoundInstance(const TSoundInstance&) = delete;
  TSoundInstance& operator=(const TSoundInstance&) = delete;

  // Hands the stream a weak reference to this instance; once, right after a
  // shared pointer holds it.
  void BindData();
  // Starts from the beginning (unless all sounds are paused: then at the end
  // of the global pause).
  void Play(float fadeIn);
  void SetPaused(bool pause, float fade);
  void SetGlobalPause(bool pause);
  // Marks the instance dead and stops it; fade 0: at once.
  void Kill(float fade);
  void SetVolume(float volume);
  // One refill step of the stream (the sound thread's).
  bool IsPlaying();
  bool IsDonePlaying();

  // The sound; null once no reference to it is left.
  std::shared_ptr<TSound> GetSound();
  // The sound's group, or the one it had when the sound is gone.
  int32_t GetGroup();
  void SetOwner(const std::shared_ptr<TSound>& sound);

  const std::shared_ptr<TClock>& GetClock() const { return mClock; }
  TSoundInstanceData* GetData() const { return mData.get(); }
  bool IsOwnPaused() const { return mOwnPause; }
  bool IsGloballyPaused() const { return mGlobalPause; }
  bool IsDead() const { return mDead; }

 private:
  bool mOwnPause = false;
  bool mGlobalPause = false;
  bool mDead = false;
  bool mLoop;
  int32_t mGroup = 0;
  std::shared_ptr<TClock> mClock;
  // Strong, unless "warnondeadsound" asked for a weak owner and its name.
  std::shared_ptr<TSound> mOwner;
  std::weak_ptr<TSound> mWeakOwner;
  bool mWeakOwnership = false;
  TString mFileName;
  std::unique_ptr<TSoundInstanceData> mData;
};
