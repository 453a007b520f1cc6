// The credits lines' timing and their wrap.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/screens/creditsticker.h"
#include "screentesting.h"

namespace {

// Steps the credits ticker one tick at a time over two text controls and reads back its labels,
// scale, phase and line index. SetUp starts the ticker, so the first line is in place before any
// tick, and Tick raises the shared counter before it steps, so the ticker sees 1, 2, 3 and on. The
// tests find the end of a line by watching the line index change.
class CreditsTicker : public ScreenControlsTest {
 protected:
  void SetUp() override {
    ScreenControlsTest::SetUp();
    AddTexts({"title", "name"});
    ticker.Start(controls);
  }
  float Scale(const char* name) const { return static_cast<TText*>(Get(name))->GetScale(); }
  void Tick() {
    ++tick;
    ticker.Step(controls, tick);
  }
  C_CreditsTicker ticker;
  int32_t tick = 0;
};

TEST_F(CreditsTicker, ALineTakesOneHundredAndElevenTicks) {
  EXPECT_EQ(Label("title"), "design");
  EXPECT_EQ(Label("name"), "design_person1");
  EXPECT_EQ(Scale("title"), 0);
  int growing = 0, holding = 0, shrinking = 0, paused = 0;
  float largest = 0;
  while (ticker.GetLineIndex() == 0) {
    // Read before the step, so each tick counts for the phase it starts in: 34 + 40 + 34 + 3 =
    // 111.
    const int32_t phase = ticker.GetPhase();
    Tick();
    growing += phase == C_CreditsTicker::kGrowing;
    holding += phase == C_CreditsTicker::kHolding;
    shrinking += phase == C_CreditsTicker::kShrinking;
    paused += phase == C_CreditsTicker::kPause;
    largest = std::max(largest, Scale("name"));
  }
  EXPECT_EQ(growing, 34);
  EXPECT_EQ(holding, 40);
  EXPECT_EQ(shrinking, 34);
  EXPECT_EQ(paused, 3);
  EXPECT_NEAR(largest, 1.0f, 1e-4);
  EXPECT_EQ(Label("title"), "code");
  EXPECT_EQ(Scale("title"), 0);
  EXPECT_EQ(ticker.GetPhase(), C_CreditsTicker::kGrowing);
}

TEST_F(CreditsTicker, AfterTheThirteenthLineTheFirstComesAgain) {
  std::string roles;
  for (int line = 0; line < 14; ++line) {
    roles += Label("title") + " ";
    const int32_t at = ticker.GetLineIndex();
    while (ticker.GetLineIndex() == at) Tick();
  }
  EXPECT_EQ(roles,
            "design code lead_artist concept artist artist music_sfx communication qa specialthx specialthx "
            "specialthx director design ");
  // Fourteen lines have ended, the 13 and the first again, so the second shows now.
  EXPECT_EQ(Label("name"), "code_person1");
}

TEST_F(CreditsTicker, MissingTextsDoNotStopTheTiming) {
  controls->DeleteChildren();
  C_CreditsTicker bare;
  bare.Start(controls);
  // The length of one line, as with its texts.
  for (int k = 0; k < 111; ++k) {
    ++tick;
    bare.Step(controls, tick);
  }
  EXPECT_EQ(bare.GetLineIndex(), 1);
}

}  // namespace
