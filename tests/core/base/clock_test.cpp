/*
 * Drives the platform timer and the clock class with a stepped time that the tests advance by
 * hand, so readings are compared exactly, without sleeping. The fixture starts the platform timer
 * at the stepped time's present value before each test body runs.
 */
#include <gtest/gtest.h>

#include "core/base/clock.h"
#include "core/base/platformtimer.h"
#include "support/steppedtime.h"

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { platformtimer::SetStart(time.Now()); }
  SteppedTime time;
};

TEST_F(ClockTest, PlatformTimerCountsFromStartLessHostPauses) {
  time.Advance(5);
  EXPECT_EQ(platformtimer::Now(), 5u);
  // Five units have passed and three are booked as a host pause, which leaves 5 - 3 = 2.
  platformtimer::AddHostPause(3);
  EXPECT_EQ(platformtimer::Now(), 2u);
}

TEST_F(ClockTest, ReadsZeroUntilStarted) {
  auto clock = TClock::Create();
  time.Advance(500);
  EXPECT_EQ(clock->GetTime(), 0u);
  clock->Start();
  EXPECT_EQ(clock->GetTime(), 0u);
  time.Advance(250);
  EXPECT_EQ(clock->GetTime(), 250u);
  EXPECT_STREQ(clock->GetClassName(), "TClock");
  EXPECT_TRUE(clock->IsKindOf(TClock::ClassId()));
  EXPECT_FALSE(clock->IsKindOf(nullptr));
  EXPECT_EQ(clock->shared_from_this(), clock);
}

TEST_F(ClockTest, PauseFreezesAndResumeContinues) {
  auto clock = TClock::Create();
  clock->Start();
  time.Advance(1000);
  // The result tells whether the clock was paused already: false on the first call, true on the
  // second.
  EXPECT_FALSE(clock->Pause());
  EXPECT_TRUE(clock->Pause());
  time.Advance(500);
  EXPECT_EQ(clock->GetTime(), 1000u);
  // After a pause, Start resumes: the 500 spent paused are not counted, so 1000 + 100 gives 1100.
  clock->Start();
  EXPECT_EQ(clock->GetTime(), 1000u);
  time.Advance(100);
  EXPECT_EQ(clock->GetTime(), 1100u);
}

TEST_F(ClockTest, StopThenStartCountsFromZero) {
  auto clock = TClock::Create();
  clock->Start();
  time.Advance(700);
  clock->Stop();
  time.Advance(300);
  EXPECT_EQ(clock->GetTime(), 0u);
  clock->Start();
  EXPECT_EQ(clock->GetTime(), 0u);
  time.Advance(40);
  EXPECT_EQ(clock->GetTime(), 40u);
}

TEST_F(ClockTest, SetTimeKeepsPausedState) {
  auto clock = TClock::Create();
  // A clock that is not running holds the time it is given, so the advance by 10 adds nothing.
  clock->SetTime(5000);
  time.Advance(10);
  EXPECT_EQ(clock->GetTime(), 5000u);
  clock->Start();  // the first start resets to 0
  time.Advance(10);
  clock->SetTime(5000);
  time.Advance(10);
  EXPECT_EQ(clock->GetTime(), 5010u);
}

}  // namespace
