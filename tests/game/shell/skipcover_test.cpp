// The skip button's cover: how long it keeps the button covered.
#include <gtest/gtest.h>

#include "core/windows/window.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/skipcover.h"
#include "shelltesting.h"

namespace {

// Holds a bare frame with a single button, placed away from 0, 0 so that a cover which took over
// its position can be told from one that found no button.
class SkipCover : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    button = new TWindow();
    button->SetName("mg_skipbutton");
    button->SetPosition(680, 540);
    frame.AddChild(button, false);
  }
  // Ticks until the button is uncovered, updating on every tick from 1.
  int TicksToUncover(C_SkipCover& cover) {
    // The bound lies well above the slowest expected run, 108 * 70 = 7560 ticks, so a cover that
    // never opens gives -1 instead of hanging the test.
    for (int tick = 1; tick < 20000; ++tick) {
      cover.Update(tick, &frame, false);
      if (cover.IsHidden()) return tick;
    }
    return -1;
  }
  bool ButtonEnabled() const { return button->HasFlags(TWindow::kEnabled); }

  TWindow frame;
  TWindow* button = nullptr;
};

TEST_F(SkipCover, UncoversAfter108StepsOf70Ticks) {
  CreateUserSettings();
  C_SkipCover cover;
  cover.Init(&frame);
  EXPECT_FALSE(ButtonEnabled());
  EXPECT_EQ(cover.GetVisibleWidth(), 108);
  EXPECT_EQ(cover.GetPosition(), TVec2(680, 540));
  cover.Update(69, &frame, false);
  EXPECT_EQ(cover.GetVisibleWidth(), 108);
  cover.Update(70, &frame, false);
  EXPECT_EQ(cover.GetVisibleWidth(), 107);
  cover.Update(71, &frame, true);  // forced: a pixel whatever the tick
  EXPECT_EQ(cover.GetVisibleWidth(), 106);
  // The first cover has already lost two pixels, so the full count of 7560 ticks needs a new one.
  C_SkipCover fresh;
  fresh.Init(&frame);
  EXPECT_EQ(TicksToUncover(fresh), 108 * 70);
  EXPECT_TRUE(ButtonEnabled());
}

TEST_F(SkipCover, FourRewardsMakeItFaster) {
  CreateUserSettings();
  TString text, head;
  for (int gem = 0; gem < 55; ++gem) GetPlayerProgress()->AddGem(-1);
  // Bounded: a counter that stops advancing fails here instead of hanging.
  int taken = 0;
  while (taken <= 10 && GetPlayerProgress()->TakeNextReward(text, head)) ++taken;
  ASSERT_EQ(taken, 4) << "rewards taken for 55 gems";
  ASSERT_EQ(GetPlayerProgress()->GetRewardCount(), 4);
  C_SkipCover cover;
  cover.Init(&frame);
  // With four rewards a pixel goes every 52 ticks instead of 70, which makes 5616 ticks in all.
  EXPECT_EQ(TicksToUncover(cover), 108 * 52);
}

TEST_F(SkipCover, AtOnePixelAForcedUpdateUncovers) {
  C_SkipCover cover;
  cover.Init(&frame);
  cover.SetVisibleWidth(1);
  // Tick 3 is no regular step, so only the forced flag can take the last pixel.
  cover.Update(3, &frame, true);
  EXPECT_TRUE(cover.IsHidden());
  EXPECT_TRUE(ButtonEnabled());
}

TEST_F(SkipCover, TestingAidsUncoverAtOnce) {
  SetConfig("cheatmode", "1");
  CreateUserSettings();
  C_SkipCover cover;
  cover.Init(&frame);
  // No Update has run yet: Init alone must leave the cover hidden and the button enabled.
  EXPECT_TRUE(cover.IsHidden());
  EXPECT_TRUE(ButtonEnabled());
}

TEST_F(SkipCover, WithoutAButtonNothingBreaks) {
  TWindow empty;
  C_SkipCover cover;
  cover.Init(&empty);
  EXPECT_EQ(cover.GetPosition(), TVec2(0, 0));
  // The update is both forced and due at tick 70, yet takes one pixel, and it must do so without a
  // frame.
  cover.Update(70, nullptr, true);
  EXPECT_EQ(cover.GetVisibleWidth(), 107);
}

}  // namespace
