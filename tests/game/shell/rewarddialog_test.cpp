// The reward screen's pieces by reward count and the dialog of a piece.
#include <gtest/gtest.h>

#include "game/content/tables.h"
#include "game/shell/screens/rewarddialog.h"
#include "screentesting.h"

namespace {

// Checks which reward pieces show for a number of rewards, and where the dialog of one piece puts
// its images and texts. SetUp adds the four controls by name, and the tests then read their
// corners, labels and order after each call to ShowRewardDialog or ClearRewardDialog.
class RewardDialog : public ScreenControlsTest {
 protected:
  void SetUp() override {
    ScreenControlsTest::SetUp();
    AddImages({"mrdialog", "mrmaia"});
    AddTexts({"mrtitle", "mrbody"});
  }
  TPoint At(const char* name) const { return TPoint(Get(name)->GetRect().left, Get(name)->GetRect().top); }
};

TEST_F(RewardDialog, PiecesShowByTheNumberOfRewardsGiven) {
  // ring, earring, bracelet, necklace, tiara by their initials
  const struct {
    int32_t given;
    // One character for each piece in table order; a count of 7 shows them all and -1 shows none.
    const char* shown;
  } cases[] = {{0, "....."}, {3, "reb.."}, {5, "rebnt"}, {7, "rebnt"}, {-1, "....."}};
  for (const auto& c : cases) {
    std::string shown;
    for (const SceneElement& piece : gRewardElements)
      shown += IsRewardPieceShown(piece.id, c.given) ? piece.name[0] : '.';
    EXPECT_EQ(shown, c.shown) << c.given;
  }
}

TEST_F(RewardDialog, TheDialogSitsAtThePiecesAnchor) {
  const SceneElement& ring = gRewardElements[0];
  ShowRewardDialog(controls, ring.id, ring.endPos);
  EXPECT_EQ(At("mrdialog"), TPoint(100, 100));
  // The parts keep fixed offsets from the dialog's corner, here 14 right and 2 down.
  EXPECT_EQ(At("mrmaia"), TPoint(114, 102));
  EXPECT_EQ(At("mrtitle"), TPoint(167, 162));
  EXPECT_EQ(Label("mrtitle"), "name_ring");
  EXPECT_EQ(Label("mrbody"), "reward_ring_rw");
  EXPECT_TRUE(Shown("mrdialog") && Shown("mrmaia"));
  EXPECT_EQ(Order(), "mrbody mrtitle mrmaia mrdialog ");  // the body on top
  const SceneElement& necklace = gRewardElements[3];
  ShowRewardDialog(controls, necklace.id, necklace.endPos);
  EXPECT_EQ(At("mrdialog"), TPoint(100, 400));
  EXPECT_EQ(At("mrbody"), TPoint(224, 393));
  EXPECT_EQ(Label("mrbody"), "reward_necklace_rw");
  // No piece has id 9, so the title must become empty and not keep the necklace's.
  ShowRewardDialog(controls, 9, TPoint(1, 1));
  EXPECT_EQ(Label("mrtitle"), "");
  ClearRewardDialog(controls);
  EXPECT_FALSE(Shown("mrdialog") || Shown("mrmaia"));
  EXPECT_EQ(At("mrbody"), TPoint(0, 0));
  EXPECT_EQ(Label("mrbody"), "");
}

}  // namespace
