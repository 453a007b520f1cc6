/*
 * Checks when animation tasks run and who deletes them, using a time source that moves only when a
 * test advances it. A task keeps a due time on its clock, and a pass over the list runs the tasks
 * that are due and moves their due times by the rule of their timing mode. Tasks may remove
 * themselves, remove or add others, or clear the list while a pass is under way. The list deletes
 * the tasks it still holds, while a removed task goes back to the caller.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/base/clock.h"
#include "core/base/platformtimer.h"
#include "core/base/tasklist.h"
#include "support/steppedtime.h"

namespace {

// Counts destructor calls, so a test can check deletions without touching a task that may be gone.
// It is shared by the tests and set back in SetUp().
int gDeleted = 0;

class CountingTask : public TAnimTask {
 public:
  explicit CountingTask(std::shared_ptr<TClock> clock = nullptr) : TAnimTask(std::move(clock)) {}
  ~CountingTask() override { ++gDeleted; }
  // Answering false tells the list that the task is finished. A callback, when set, takes the
  // place of the fixed answer in keep.
  bool Animate() override {
    ++runs;
    return onAnimate ? onAnimate() : keep;
  }
  int runs = 0;
  bool keep = true;
  std::function<bool()> onAnimate;
};

class TaskTest : public ::testing::Test {
 protected:
  // The timer's start must be the stepped time of this test, otherwise elapsed times would begin
  // at an arbitrary value.
  void SetUp() override {
    platformtimer::SetStart(time.Now());
    gDeleted = 0;
  }
  SteppedTime time;
};

TEST_F(TaskTest, TimingModesAndMissedPeriods) {
  struct Case {
    int mode;
    int lateBy;
    int expectedRuns;
    // Positive when the due time has passed, negative when it lies ahead: -50 means due in 50 ms.
    int expectedSinceDue;  // after the pass
  } cases[] = {
      {TAnimTask::kFixedRate, 250, 1, 150},
      {TAnimTask::kCatchUp, 250, 3, -50},
      {TAnimTask::kFromRun, 250, 1, -100},
      {TAnimTask::kCatchUp, 1500, 1, -100},  // re-synchronised, no burst
      {TAnimTask::kEveryPass, 250, 1, 150},  // the given period still moves the first due time
  };
  for (const Case& c : cases) {
    TTaskList list;
    auto* task = new CountingTask;
    task->SetTiming(100, c.mode);
    // With a period of 100 and 350 ms gone, the fixed rate moves the due time once, to 200, which
    // leaves 150. Catching up runs for 100, 200 and 300 and ends at 400, so -50. Counting from the
    // run gives 450, so -100. The every-pass case advances by 250 only and leaves the due time at
    // 100, hence 150.
    time.Advance(static_cast<uint32_t>(c.mode == TAnimTask::kEveryPass ? c.lateBy : 100 + c.lateBy));
    list.Add(task);
    list.Run(0);
    EXPECT_EQ(task->runs, c.expectedRuns) << "mode " << c.mode << " late " << c.lateBy;
    EXPECT_EQ(task->GetTimeSinceDue(), c.expectedSinceDue) << "mode " << c.mode << " late " << c.lateBy;
  }
}

TEST_F(TaskTest, CatchUpEndsAcrossTheTimerWrap) {
  time.Set(0xFFFFFF00u);
  platformtimer::SetStart(0);  // the platform timer itself is about to wrap
  TTaskList list;
  auto* task = new CountingTask;
  task->SetTiming(100, TAnimTask::kCatchUp);
  // Due at 0xFFFFFF64, now 150 ms later, still before the wrap; the second
  // catch-up run moves the due time past the wrap.
  time.Advance(250);
  list.Add(task);
  list.Run(0);
  // The first run moves the due time to 0xFFFFFFC8, 50 ms behind now, and the second to 0x2C, 50
  // ms ahead. Compared as plain unsigned values, 0x2C would look long overdue and the catching up
  // would not end here.
  EXPECT_EQ(task->runs, 2);
  EXPECT_EQ(task->GetTimeSinceDue(), -50);
}

TEST_F(TaskTest, ReadinessAndUnschedule) {
  CountingTask task;
  EXPECT_TRUE(task.IsReady(0)) << "a new task is due at once";
  EXPECT_FALSE(task.IsReady(1)) << "nothing runs in the draw pass";
  task.SetTiming(50, TAnimTask::kFixedRate);
  EXPECT_FALSE(task.IsReady(0));
  time.Advance(50);
  EXPECT_TRUE(task.IsReady(0));
  task.Unschedule();
  EXPECT_FALSE(task.IsReady(0));
  // A scheduled task one millisecond before its due time gives -1 as well, so this value alone
  // does not identify an unscheduled task.
  EXPECT_EQ(task.GetTimeSinceDue(), -1);
}

TEST_F(TaskTest, PausedClockFreezesAndSwitchingKeepsDistance) {
  auto clock = TClock::Create();
  clock->Start();
  CountingTask task(clock);
  task.SetTiming(30, TAnimTask::kFixedRate);
  clock->Pause();
  time.Advance(1000);
  EXPECT_FALSE(task.IsReady(0)) << "frozen with its clock";
  auto other = TClock::Create();
  other->Start();
  // The new clock runs on for 200 ms while the old one stands still, so the two readings differ
  // when the task changes over.
  time.Advance(200);
  EXPECT_EQ(task.GetTimeSinceDue(), -30);
  // The due time has to be shifted to the new clock's reading. Keeping the old number would change
  // the remaining 30 ms.
  task.SetClock(other);
  EXPECT_EQ(task.GetTimeSinceDue(), -30);
  time.Advance(30);
  EXPECT_TRUE(task.IsReady(0));
}

TEST_F(TaskTest, FinishedTasksAreDeleted) {
  TTaskList list;
  auto* task = new CountingTask;
  task->keep = false;
  list.Add(task);
  list.Run(0);
  EXPECT_EQ(gDeleted, 1);
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(TaskTest, SelfRemovalDuringRun) {
  TTaskList list;
  auto* task = new CountingTask;
  task->SetTiming(0, TAnimTask::kEveryPass);
  // The removal happens while the list is inside this task's Animate(), so the pass must not rely
  // on the entry afterwards.
  task->onAnimate = [&] {
    EXPECT_TRUE(list.Remove(task));
    return true;
  };
  list.Add(task);
  list.Run(0);
  EXPECT_EQ(task->runs, 1);
  EXPECT_FALSE(list.Contains(task));
  EXPECT_EQ(gDeleted, 0) << "the owner deletes a task it removed";
  EXPECT_FALSE(list.Remove(task));
  delete task;

  // A task that removes itself and also answers false is still not the list's to delete.
  auto* quitter = new CountingTask;
  quitter->onAnimate = [&] {
    list.Remove(quitter);
    return false;
  };
  list.Add(quitter);
  list.Run(0);
  // Still the one deletion made by the test itself above; the list added none.
  EXPECT_EQ(gDeleted, 1);
  delete quitter;
}

TEST_F(TaskTest, RemovedTaskIsSkippedInThatPass) {
  TTaskList list;
  auto* second = new CountingTask;
  auto* first = new CountingTask;
  // Both tasks are due, and the first takes the second out before the pass reaches it.
  first->onAnimate = [&] {
    list.Remove(second);
    return true;
  };
  list.Add(first);
  list.Add(second);
  list.Run(0);
  EXPECT_EQ(second->runs, 0);
  EXPECT_FALSE(list.Contains(second));
  delete second;
}

TEST_F(TaskTest, TaskAddedDuringAPassRunsInIt) {
  TTaskList list;
  auto* added = new CountingTask;
  auto* adder = new CountingTask;
  adder->onAnimate = [&] {
    // The check on runs keeps the same task from being added a second time.
    if (adder->runs == 1) list.Add(added);
    return true;
  };
  list.Add(adder);
  list.Run(0);
  EXPECT_EQ(added->runs, 1);
  EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(TaskTest, ClearDuringAPassDeletesAfterIt) {
  TTaskList list;
  auto* a = new CountingTask;
  auto* b = new CountingTask;
  auto* c = new CountingTask;
  bool cRan = false;
  // The assignment is also the return value, so the callback records the run and answers true.
  c->onAnimate = [&] { return cRan = true; };
  b->onAnimate = [&] {
    // The list is cleared while this task's own callback is still executing, so deleting at once
    // would destroy the object and the lambda in use. The deletions have to wait until the pass is
    // over.
    list.Clear();
    EXPECT_EQ(gDeleted, 0);
    return false;  // ends itself too: deleted exactly once
  };
  list.Add(a);
  list.Add(b);
  list.Add(c);
  list.Run(0);
  EXPECT_FALSE(cRan) << "cleared tasks do not run in the rest of the pass";
  EXPECT_EQ(gDeleted, 3);
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(TaskTest, DestructorDeletesTasks) {
  {
    TTaskList list;
    list.Add(new CountingTask);
    list.Add(new CountingTask);
  }
  EXPECT_EQ(gDeleted, 2);
}

}  // namespace
