#pragma once
// An animation instance is one playing of an animation on a clock.
// TAnimationInstance keeps the time (start and pause times on the clock);
// T2dAnimationInstance walks the key frames of a 2D animation as the time
// passes and runs their commands as they are reached. Animated sprites update
// their instance every time they draw and show its current key frame's frame.
//
// Key frames are shown whole, one after the other. One update advances by at
// most 200 ms (the time beyond is dropped) and takes at most the key-frame
// count + 1 command steps, so that key frames without time that jump or
// switch in a circle cannot hold the frame.
#include <cstdint>
#include <memory>

#include "core/anim/animation.h"

class TClock;

class TAnimationInstance : public std::enable_shared_from_this<TAnimationInstance> {
 public:
  // Without a clock the instance makes its own, started at 0.
  TAnimationInstance(const std::shared_ptr<TAnimation>& animation, const std::shared_ptr<TClock>& clock);
  virtual ~TAnimationInstance() = default;
  TAnimationInstance(const TAnimationInstance&) = delete;
  TAnimationInstance& operator=(const TAnimationInstance&) = delete;

  // A clock set back before the start moves the start with it.
  virtual void Update();
  // Seconds since the start by the clock (a pause does not freeze it), within
  // 0 and the animation's duration.
  virtual float GetPosition();
  virtual void SetAnimation(const std::shared_ptr<TAnimation>& animation);
  virtual void SetClock(const std::shared_ptr<TClock>& clock);
  // true pauses, false resumes; the time paused does not count.
  virtual void Pause(bool paused);
  // Seconds played (frozen while paused).
  virtual float GetElapsed();
  // To the position in seconds (negative counts as 0).
  virtual void Seek(float seconds);
  // Releases the animation.
  virtual void Stop();

  bool IsPaused() const { return mPaused; }
  // The instance's share when several playing animations pose one skeleton
  // together; 0 leaves it out. 1 from the start.
  float GetWeight() const { return mWeight; }
  void SetWeight(float weight) { mWeight = weight; }
  const std::shared_ptr<TAnimation>& GetAnimation() const { return mAnimation; }
  const std::shared_ptr<TClock>& GetClock() const { return mClock; }

 protected:
  uint32_t ClockTime() const;
  // GetElapsed in whole milliseconds.
  int32_t GetElapsedMs() const;

 private:
  std::shared_ptr<TAnimation> mAnimation;
  int32_t mStartTime = 0;
  int32_t mPauseTime = 0;
  // A flag of its own: a pause taken while the clock reads 0 still counts.
  bool mPaused = false;
  std::shared_ptr<TClock> mClock;
  float mWeight = 1.0f;
};

class T2dAnimationInstance : public TAnimationInstance {
 public:
  static std::shared_ptr<T2dAnimationInstance> Create(const std::shared_ptr<TAnimation>& animation,
                                                      const std::shared_ptr<TClock>& clock);

  T2dAnimationInstance(const std::shared_ptr<TAnimation>& animation, const std::shared_ptr<TClock>& clock);

  // Enters the first key frame on the first call; then passes the key frames
  // whose time has run out, running the command of each one entered.
  void Update() override;
  // Index, time in the key frame and the playing flag stay.
  void SetAnimation(const std::shared_ptr<TAnimation>& animation) override;
  // Keeps the elapsed time: seeks the new clock to it.
  void SetClock(const std::shared_ptr<TClock>& clock) override;
  // Plays again from the first key frame (its command is not run); any
  // position but 0 is logged, since only rewinding is possible.
  void Seek(float seconds) override;

  int GetKeyFrameCount() const;
  // An empty key frame (duration 0, frame 0, no command) outside the list.
  T2dKeyFrame GetCurrentKeyFrame() const;
  int GetKeyFrameIndex() const { return mIndex; }
  // -1 before the first key frame, else the current key frame's frame.
  int GetCurrentFrame() const;
  // false once the last key frame has ended.
  bool IsPlaying() const { return mPlaying; }

 private:
  // Runs the current key frame's command. A switch enters the new timeline's
  // first key frame at once and runs its command in turn; each of those
  // counts against the update's steps.
  void RunKeyFrameCommand(int& steps);
  void NoteRunaway();

  std::shared_ptr<T2dAnimation> m2dAnimation;
  int32_t mLastElapsed = 0;
  int32_t mTimeInKeyFrame = 0;
  int32_t mIndex = -1;
  bool mPlaying = true;
  bool mRunawayLogged = false;
};
