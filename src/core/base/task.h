#pragma once
// Tasks: everything that runs over time (scripts, window animations, effect
// sprites) is a task on a task list, run once per frame.
#include <cstdint>
#include <memory>

class TClock;

class TTask {
 public:
  virtual ~TTask() = default;
  // Pass 0 is the update pass, the only one the frame runs: the draw runs
  // no task, so that drawing changes nothing.
  virtual bool IsReady(int pass) { (void)pass; return true; }
  // false makes the list remove and delete the task.
  virtual bool Run() = 0;
};

// A timed task with a due time on its own time source: the platform timer, or
// a shared pausable clock that freezes it while paused.
class TAnimTask : public TTask {
 public:
  static constexpr uint32_t kNotScheduled = 0xFFFFFFFFu;

  // Timing modes of SetTiming.
  enum Mode {
    kEveryPass = 0,    // runs at every pass once due
    kFromRun = 1,      // next due one period after the run
    kFixedRate = 2,    // next due one period after the previous due time
    kCatchUp = 3,      // as kFixedRate, missed periods run at once
  };

  explicit TAnimTask(std::shared_ptr<TClock> clock = nullptr);
  ~TAnimTask() override;

  bool IsReady(int pass) override;
  bool Run() override;
  // The task's work; true keeps it on the list.
  virtual bool Animate() = 0;

  uint32_t GetTime() const;
  void SetTiming(int32_t period, int mode);
  // now - due time; -1 when not scheduled.
  int32_t GetTimeSinceDue() const;
  void Unschedule();
  bool IsScheduled() const { return mDueTime != kNotScheduled; }
  void SetClock(std::shared_ptr<TClock> clock);
  const std::shared_ptr<TClock>& GetClock() const { return mClock; }
  uint32_t GetDueTime() const { return mDueTime; }
  int32_t GetPeriod() const { return mPeriod; }

 private:
  uint32_t mDueTime;
  int32_t mPeriod = 0;
  bool mFromNow = false;
  bool mCatchUp = false;
  std::shared_ptr<TClock> mClock;
};
