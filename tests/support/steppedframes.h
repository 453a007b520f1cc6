#pragma once
// The frame loop on a stepped clock: while one exists, the platform timer
// stands still within a frame and each frame of the loop advances it by the
// frame's period instead of waiting for it, so a run of the game costs only
// its processor time. Periods are in microseconds; the remainders add up, so
// sixty frames make a second. A fixed frame length, when given, stands for
// the loop's own period: a slow machine's frames.
#include <atomic>
#include <cstdint>

#include "support/steppedtime.h"
#include "system/app/framework.h"

class SteppedFrames {
 public:
  explicit SteppedFrames(uint32_t start = 100000, uint32_t frameMs = 0) : mTime(start), mFrameMs(frameMs) {
    Active().store(this);
    sys::app::Framework::SetFramePacer(&Pace);
  }
  ~SteppedFrames() {
    sys::app::Framework::SetFramePacer(nullptr);
    Active().store(nullptr);
  }
  SteppedFrames(const SteppedFrames&) = delete;
  SteppedFrames& operator=(const SteppedFrames&) = delete;

  SteppedTime& Time() { return mTime; }
  uint32_t Now() const { return mTime.Now(); }
  // The frames the loop ended on this clock.
  int Frames() const { return mFrames.load(); }

 private:
  static void Pace(uint32_t periodMicroseconds) {
    SteppedFrames* self = Active().load();
    if (!self) return;
    if (self->mFrameMs) periodMicroseconds = self->mFrameMs * 1000;
    const uint32_t total = self->mSpareMicroseconds + periodMicroseconds;
    self->mSpareMicroseconds = total % 1000;
    self->mTime.Advance(total / 1000);
    self->mFrames.fetch_add(1);
  }
  static std::atomic<SteppedFrames*>& Active() {
    static std::atomic<SteppedFrames*> active{nullptr};
    return active;
  }

  SteppedTime mTime;
  uint32_t mFrameMs = 0;
  uint32_t mSpareMicroseconds = 0;
  std::atomic<int> mFrames{0};
};
