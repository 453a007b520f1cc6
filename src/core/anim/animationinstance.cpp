/*
 * Turns clock readings into elapsed milliseconds and spends them on the key frames of a 2D
 * timeline. The base class stores only a start and a pause time, so pausing, seeking and changing
 * clocks all come down to moving those two. The 2D class compares the elapsed time with that of
 * its last update and moves its index and time in the key frame by the difference. Commands met on
 * the way may change the index or the whole timeline, so the walk reads both afresh after each
 * one.
 */
#include "core/anim/animationinstance.h"

#include <algorithm>
#include <limits>

#include "core/anim/animatedtexture.h"
#include "core/anim/keyframelua.h"
#include "core/assets/assetname.h"
#include "core/base/clock.h"
#include "core/base/log.h"

namespace {

// An update never advances the key frames by more than this.
constexpr int32_t kMaxStepMs = 200;

// For "hero<run>" the texture is "hero" and the timeline "run". Null when the texture is not to be
// had.
std::shared_ptr<TAnimation> FindSwitchTarget(const TString& argument) {
  std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(StripAssetItem(argument), false);
  return texture ? texture->GetAnimation(GetAssetItem(argument)) : nullptr;
}

}  // namespace

// ---- the base: time on a clock ---------------------------------------------------

TAnimationInstance::TAnimationInstance(const std::shared_ptr<TAnimation>& animation,
                                       const std::shared_ptr<TClock>& clock)
    : mAnimation(animation), mClock(clock) {
  if (!mClock) {
    mClock = TClock::Create();
    mClock->Start();
  }
  // Needs mClock, so it follows the fallback above. On a shared clock that already reads 5000 the
  // instance still starts with 0 elapsed.
  mStartTime = static_cast<int32_t>(ClockTime());
}

uint32_t TAnimationInstance::ClockTime() const { return mClock->GetTime(); }

int32_t TAnimationInstance::GetElapsedMs() const {
  const uint32_t now = mPaused ? static_cast<uint32_t>(mPauseTime) : ClockTime();
  // Unsigned subtraction stays right when the clock wraps: a start of 4294967290 and a reading of
  // 4 give 10.
  return static_cast<int32_t>(now - static_cast<uint32_t>(mStartTime));
}

void TAnimationInstance::Update() {
  const int32_t now = static_cast<int32_t>(ClockTime());
  if (now < mStartTime) mStartTime = now;
}

float TAnimationInstance::GetElapsed() {
  const uint32_t now = mPaused ? static_cast<uint32_t>(mPauseTime) : ClockTime();
  return static_cast<float>(now - static_cast<uint32_t>(mStartTime)) / 1000.0f;
}

void TAnimationInstance::Pause(bool paused) {
  if (paused) {
    // A second pause must not move mPauseTime, or the time since the first would count as played.
    if (mPaused) return;
    mPaused = true;
    mPauseTime = static_cast<int32_t>(ClockTime());
    return;
  }
  if (!mPaused) return;
  const uint32_t pausedFor = ClockTime() - static_cast<uint32_t>(mPauseTime);
  // Started at 1000, paused at 4000 and resumed at 9000: the start moves by 5000 to 6000, and the
  // elapsed time is 3000 again, as at the pause.
  mStartTime = static_cast<int32_t>(static_cast<uint32_t>(mStartTime) + pausedFor);
  mPauseTime = 0;
  mPaused = false;
}

void TAnimationInstance::Seek(float seconds) {
  // The cap keeps the conversion to an integer in range; a NaN fails the comparison and counts as
  // 0.
  const double ms = seconds > 0 ? std::min(double(seconds) * 1000.0, double(std::numeric_limits<int32_t>::max())) : 0;
  mStartTime = static_cast<int32_t>(ClockTime() - static_cast<uint32_t>(ms));
  // While paused, elapsed time is measured up to mPauseTime, so that has to move to now as well
  // for the sought position to show.
  if (mPaused) mPauseTime = static_cast<int32_t>(ClockTime());
}

float TAnimationInstance::GetPosition() {
  const uint32_t now = ClockTime();
  if (static_cast<int32_t>(now) < mStartTime) return 0.0f;
  float position = static_cast<float>(now - static_cast<uint32_t>(mStartTime)) / 1000.0f;
  if (mAnimation) position = std::min(position, mAnimation->GetDuration());
  return std::max(position, 0.0f);
}

void TAnimationInstance::SetAnimation(const std::shared_ptr<TAnimation>& animation) { mAnimation = animation; }

void TAnimationInstance::SetClock(const std::shared_ptr<TClock>& clock) {
  // A null clock is ignored, because ClockTime uses mClock unchecked.
  if (clock) mClock = clock;
}

void TAnimationInstance::Stop() {
  const int32_t elapsed = GetElapsedMs();
  mPaused = false;
  mPauseTime = 0;
  mStartTime = elapsed;
  mAnimation.reset();
}

// ---- 2D: walking the key frames --------------------------------------------------

std::shared_ptr<T2dAnimationInstance> T2dAnimationInstance::Create(const std::shared_ptr<TAnimation>& animation,
                                                                   const std::shared_ptr<TClock>& clock) {
  return std::make_shared<T2dAnimationInstance>(animation, clock);
}

T2dAnimationInstance::T2dAnimationInstance(const std::shared_ptr<TAnimation>& animation,
                                           const std::shared_ptr<TClock>& clock)
    : TAnimationInstance(animation, clock), m2dAnimation(CastTo2dAnimation(animation)) {
  mLastElapsed = GetElapsedMs();
}

int T2dAnimationInstance::GetKeyFrameCount() const {
  return m2dAnimation ? static_cast<int>(m2dAnimation->GetKeyFrames().size()) : 0;
}

T2dKeyFrame T2dAnimationInstance::GetCurrentKeyFrame() const {
  // A null m2dAnimation counts 0 key frames, so this test also guards the access below.
  if (mIndex < 0 || mIndex >= GetKeyFrameCount()) return T2dKeyFrame();
  return m2dAnimation->GetKeyFrames()[size_t(mIndex)];
}

int T2dAnimationInstance::GetCurrentFrame() const { return mIndex == -1 ? -1 : GetCurrentKeyFrame().frame; }

void T2dAnimationInstance::SetAnimation(const std::shared_ptr<TAnimation>& animation) {
  // The index is kept, so it can lie past the end of a shorter timeline; the next update that sees
  // time pass then ends on the last key frame.
  m2dAnimation = CastTo2dAnimation(animation);
  TAnimationInstance::SetAnimation(animation);
}

void T2dAnimationInstance::SetClock(const std::shared_ptr<TClock>& clock) {
  // Read before the change, since the start time means something only on the old clock.
  const float elapsed = GetElapsed();
  TAnimationInstance::SetClock(clock);
  Seek(elapsed);
}

void T2dAnimationInstance::Seek(float seconds) {
  TAnimationInstance::Seek(seconds);
  mPlaying = true;
  mIndex = 0;
  mTimeInKeyFrame = 0;
  // Must follow the base Seek, which moves the start. With the old value the next update would see
  // a false jump in time.
  mLastElapsed = GetElapsedMs();
  if (seconds > 0) WriteLog("Skarnet doesn't yet support arbitrary time offsets within an animation; rewinding.");
}

void T2dAnimationInstance::NoteRunaway() {
  if (mRunawayLogged) return;
  mRunawayLogged = true;
  const std::shared_ptr<TAnimation>& animation = GetAnimation();
  WriteLog("Warning: animation %s loops through key frames that take no time; an update stops after %d steps",
           animation ? animation->GetName() : TString("(none)"), GetKeyFrameCount() + 1);
}

void T2dAnimationInstance::Update() {
  // A Lua command may drop the last other reference to this instance.
  std::shared_ptr<TAnimationInstance> keep = weak_from_this().lock();
  TAnimationInstance::Update();
  if (!mPlaying) return;
  const int32_t now = GetElapsedMs();
  int steps = GetKeyFrameCount() + 1;
  // The loop below runs commands only for key frames it moves on to, so the first one's command
  // has to run here.
  if (mIndex == -1) {
    mIndex = 0;
    mTimeInKeyFrame = 0;
    --steps;
    RunKeyFrameCommand(steps);
  }
  // Also the way out for a paused instance, whose elapsed time stands still.
  if (now == mLastElapsed) return;
  int64_t step = int64_t(now) - mLastElapsed;
  // A gap of 1000 ms advances by 200, and so does elapsed time that went backwards.
  if (step < 0 || step > kMaxStepMs) step = kMaxStepMs;

  T2dKeyFrame keyFrame = GetCurrentKeyFrame();
  // With 50 ms key frames, 30 ms already spent and a step of 130, the passes leave 110, 60 and 10:
  // three key frames end and the fourth starts with 10 ms.
  while (keyFrame.duration <= mTimeInKeyFrame + step) {
    if (steps <= 0) {
      NoteRunaway();
      break;
    }
    // The time spent can exceed the duration after a change of timeline; the max then takes
    // nothing off the step instead of adding to it.
    if (keyFrame.duration == -1)
      Pause(true);  // the step goes on to the key frames after the pause
    else
      step -= std::max<int64_t>(keyFrame.duration - mTimeInKeyFrame, 0);
    ++mIndex;
    mTimeInKeyFrame = 0;
    // Counted anew in each pass, since a command may have put in another timeline.
    const int count = GetKeyFrameCount();
    if (mIndex >= count) {
      // The last key frame stays shown.
      mIndex = count - 1;
      // Only Seek sets this to true again.
      mPlaying = false;
      return;
    }
    --steps;
    RunKeyFrameCommand(steps);
    keyFrame = GetCurrentKeyFrame();
  }
  mTimeInKeyFrame += static_cast<int32_t>(step);
  mLastElapsed = now;
}

void T2dAnimationInstance::RunKeyFrameCommand(int& steps) {
  for (;;) {
    // A copy, because a command may replace the timeline that owns the key frame.
    const T2dKeyFrame keyFrame = GetCurrentKeyFrame();
    switch (keyFrame.command) {
      case kCommandJumpTo: {
        // The target's own command does not run. A target past the list
        // ends the playing at the next step.
        const int count = GetKeyFrameCount();
        // ResolveJumpTargets has put the index in front of the name. The jump is taken on entry,
        // so the key frame carrying it does not use up its own duration.
        const int target = keyFrame.argument.ToInt();
        mIndex = target >= 0 && target < count ? target : count;
        return;
      }
      case kCommandLua:
        RunKeyFrameLua(keyFrame.argument);
        return;
      case kCommandSwitchTo: {
        std::shared_ptr<TAnimation> target = FindSwitchTarget(keyFrame.argument);
        if (!target) {
          WriteLog("Animation switch-to command has invalid target animation %s", keyFrame.argument);
          return;
        }
        SetAnimation(target);
        // SetAnimation leaves the index and time alone, so a switch has to reset them itself.
        mIndex = 0;
        mTimeInKeyFrame = 0;
        if (steps <= 0) {
          NoteRunaway();
          return;
        }
        --steps;
        continue;  // the new timeline's first key frame is entered now
      }
      default:
        return;
    }
  }
}
