// The fishing net's geometry without a screen: the crossing test as the game
// has always computed it, the starting tangle, a layout with no tangle, and
// knots that touch.
#include <gtest/gtest.h>

#include "fishingnetbot.h"
#include "game/minigames/fishingnetboard.h"

namespace {

// Build only lays out the knots and ropes; the tests call CheckCrossings after it, and again after
// moving knots, before they ask which ropes are red or whether the net is untangled.
C_FishingnetBoard StartingNet() {
  C_FishingnetBoard board;
  board.Build(gFishingnetLayout, kFishingnetKnotCount);
  board.CheckCrossings();
  return board;
}

// Asks IsLiveRope first, so a slot without a shown rope is never counted, whatever its colour.
// Each shown rope adds one.
int32_t RedRopes(const C_FishingnetBoard& board) {
  int32_t red = 0;
  for (int32_t k = 0; k < kFishingnetKnotSlots; ++k)
    for (int32_t r = 0; r < kFishingnetRopesPerKnot; ++r) red += board.IsLiveRope(k, r) && board.IsRopeRed(k, r);
  return red;
}

TEST(FishingnetSegments, CrossOnlyWhereTheArithmeticSays) {
  // Touching counts as crossing only when the segments share no end: the T crosses, while segments
  // with a common end do not, even if they overlap. In the near miss the lines meet at (50, 50),
  // but the first segment stops at (40, 40).
  const struct {
    const char* what;
    TVec2 p1, p2, p3, p4;
    bool crosses;
  } cases[] = {
      {"a plain cross", {0, 0}, {100, 100}, {0, 100}, {100, 0}, true},
      {"a near miss: the crossing point lies past one end", {0, 0}, {40, 40}, {0, 100}, {100, 0}, false},
      {"ends shared, even collinear", {0, 0}, {50, 0}, {50, 0}, {100, 0}, false},
      {"a shared end, the segments overlapping", {0, 0}, {100, 0}, {0, 0}, {50, 0}, false},
      {"a vertical segment through a horizontal one", {50, 0}, {50, 100}, {0, 50}, {100, 50}, true},
      {"a vertical segment beside the other's end", {150, 0}, {150, 100}, {0, 50}, {100, 50}, false},
      {"two vertical segments on one line", {10, 0}, {10, 40}, {10, 60}, {10, 100}, false},
      {"parallel segments apart", {0, 0}, {100, 0}, {0, 10}, {100, 10}, false},
      {"a T: one segment ends on the other", {0, 0}, {100, 0}, {50, 0}, {50, 80}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SegmentsIntersect(c.p1, c.p2, c.p3, c.p4), c.crosses) << c.what;
    // Swapping the two segments must not change the answer, so every case also checks the test
    // from the other side.
    EXPECT_EQ(SegmentsIntersect(c.p3, c.p4, c.p1, c.p2), c.crosses) << c.what << ", swapped";
  }
}

TEST(FishingnetBoard, StartsTangledWithTwelveRopesAndTheKnownLayoutIsUntangled) {
  C_FishingnetBoard board = StartingNet();
  int32_t shown = 0;
  for (int32_t k = 0; k < kFishingnetKnotSlots; ++k)
    for (int32_t r = 0; r < kFishingnetRopesPerKnot; ++r) shown += board.IsLiveRope(k, r);
  // A rope is listed at both of its knots but live at only one, so going over all slots counts
  // each rope once.
  EXPECT_EQ(shown, 12);
  EXPECT_FALSE(board.IsUntangled());
  EXPECT_GT(RedRopes(board), 0);

  for (int32_t k = 0; k < kFishingnetKnotCount; ++k)
    board.SetKnotPosition(k, TVec2(static_cast<float>(kFishingnetUntangled[k].x),
                                   static_cast<float>(kFishingnetUntangled[k].y)));
  board.CheckCrossings();
  EXPECT_TRUE(board.IsUntangled());
  EXPECT_EQ(RedRopes(board), 0);
}

TEST(FishingnetBoard, KnotsCloserThanTwentyPixelsTurnTheirRopesRed) {
  C_FishingnetBoard board = StartingNet();
  for (int32_t k = 0; k < kFishingnetKnotCount; ++k)
    board.SetKnotPosition(k, TVec2(static_cast<float>(kFishingnetUntangled[k].x),
                                   static_cast<float>(kFishingnetUntangled[k].y)));
  // Knot 4 (ropes to 0, 2, 3, 5) next to knot 6 (ropes to 3 and 5); no rope crosses there.
  const TVec2 six(690, 340);
  // The limit is the straight-line distance, and exactly 20 is already far enough. An offset of
  // (-12, -15) is about 19.2 pixels, since 144 + 225 = 369, and touches although its two parts add
  // up to 27. An offset of (-20, 0) does not touch.
  const struct {
    TVec2 four;
    bool touching;
  } cases[] = {{six + TVec2(-19, 0), true}, {six + TVec2(-12, -15), true}, {six + TVec2(-20, 0), false}};
  for (const auto& c : cases) {
    board.SetKnotPosition(4, c.four);
    board.CheckCrossings();
    EXPECT_EQ(board.IsUntangled(), !c.touching) << c.four.x << "," << c.four.y;
    if (!c.touching) continue;
    for (int32_t k = 0; k < kFishingnetKnotCount; ++k)
      for (int32_t r = 0; r < kFishingnetRopesPerKnot; ++r) {
        if (!board.IsLiveRope(k, r)) continue;
        const int32_t link = board.LinkOf(k, r);
        // A rope is live at just one of its knots, so the touching pair has to be looked for at
        // both ends: as the knot that holds the rope and as the one it links to. Other ropes must
        // keep their normal look.
        const bool ofTheTwo = k == 4 || k == 6 || link == 4 || link == 6;
        EXPECT_EQ(board.IsRopeRed(k, r), ofTheTwo) << "rope " << k << "-" << link;
      }
  }
}

TEST(FishingnetBoard, TheLayoutListsEveryRopeAtBothKnotsAndShowsItOnce) {
  int32_t ropes = 0;
  for (int32_t k = 0; k < kFishingnetKnotCount; ++k) {
    const FishingnetKnotSpec& knot = gFishingnetLayout[k];
    EXPECT_EQ(knot.id, k + 1);
    EXPECT_EQ(knot.disabled, 0);
    for (int32_t r = 0; r < kFishingnetRopesPerKnot; ++r) {
      const int32_t other = knot.links[r];
      // A negative link marks an unused slot, which must not be flagged as shown.
      if (other < 0) {
        EXPECT_EQ(knot.ropeShown[r], 0);
        continue;
      }
      ASSERT_LT(other, kFishingnetKnotCount);
      ASSERT_NE(other, k);
      // Looks for the way back from the other knot. It must list this knot exactly once, and the
      // two shown flags must add up to one: with 0 the rope would be missing, with 2 it would be
      // drawn and counted twice.
      int32_t back = 0, shownThere = 0;
      for (int32_t s = 0; s < kFishingnetRopesPerKnot; ++s)
        if (gFishingnetLayout[other].links[s] == k) {
          ++back;
          shownThere += gFishingnetLayout[other].ropeShown[s];
        }
      EXPECT_EQ(back, 1) << "rope " << k << "-" << other;
      EXPECT_EQ(knot.ropeShown[r] + shownThere, 1) << "rope " << k << "-" << other;
      ropes += knot.ropeShown[r];
    }
  }
  EXPECT_EQ(ropes, 12);
}

TEST(FishingnetBoard, ADraggedKnotStaysInsideTheDragArea) {
  // Each axis is held to its own limits, so (129, 391) moves by one pixel on both and becomes
  // (130, 390). A point inside the area, such as (400, 200), comes back unchanged.
  const struct {
    TVec2 asked, kept;
  } cases[] = {{{0, 0}, {130, 80}},      {{900, 700}, {690, 390}}, {{129, 391}, {130, 390}},
               {{691, 79}, {690, 80}},   {{400, 200}, {400, 200}}};
  for (const auto& c : cases) EXPECT_EQ(C_FishingnetBoard::ClampToDragArea(c.asked), c.kept) << c.asked.x;
}

}  // namespace
