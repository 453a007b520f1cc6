// The four spot-the-difference tables, through the stage table that names
// them, against what the difference screen relies on: the background first,
// item rows named after it, the seven rows that are always differences, and
// items placed in the right-hand picture with their copies on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/names/contentnames.h"
#include "game/content/tables.h"

namespace {

// What one board's stage must hold. The stage is an index into gStageTable, and rows counts the
// background too, so 43 rows mean 42 items.
struct Board {
  int32_t stage;
  const char* name;
  int32_t rows;
  const char* background;
};
// The order matters: the first board is the one with the forced rows, and each board's place here
// is also its index into kDifferenceSuccessLabels.
const Board kBoards[] = {{22, "mg_difference_room", 43, "mg_difference_room/mg_compare1_bg"},
                         {35, "mg_difference_2", 40, "mg_difference2/mg_compare2_bg"},
                         {55, "mg_difference_3", 41, "mg_difference3/mg_compare3_bg"},
                         {84, "mg_difference_4", 41, "mg_difference4/mg_compare4_bg"}};

struct Forced {
  int32_t row;
  const char* name;
  TPoint pos;
};
// Kept in ascending row order, because the test compares it entry by entry with rows collected
// from the top of the table down.
const Forced kRoomForced[] = {{2, "column_color", {600, 146}}, {5, "pearl01", {421, 465}}, {6, "pearl02", {628, 351}},
                              {7, "pearl03", {426, 147}},      {13, "wine", {532, 502}},   {15, "curtain", {718, 57}},
                              {18, "footprint", {472, 394}}};

bool Overlap(const TPoint& a, const TPoint& b) {
  // The comparisons are strict, so two items that only touch at an edge do not overlap: with equal
  // y, an item exactly kDifferenceItemWidth to the right of another passes.
  return a.x < b.x + kDifferenceItemWidth && b.x < a.x + kDifferenceItemWidth && a.y < b.y + kDifferenceItemHeight &&
         b.y < a.y + kDifferenceItemHeight;
}

TEST(DifferenceTables, EachBoardHasItsBackgroundItemsNamedAfterItAndItemsInTheRightHandPicture) {
  for (const Board& board : kBoards) {
    SCOPED_TRACE(board.name);
    const StageRecord& stage = gStageTable[board.stage];
    // These three stop the test, since the loop below reads through the elements pointer up to the
    // stage's own count.
    ASSERT_STREQ(stage.name, board.name);
    ASSERT_EQ(stage.elementCount, board.rows);
    ASSERT_NE(stage.elements, nullptr);
    const SceneElement& bg = stage.elements[0];
    EXPECT_EQ(bg.kind, kElemBackground);
    EXPECT_EQ(bg.id, 0);
    EXPECT_STREQ(bg.name, "");
    EXPECT_STREQ(bg.picture, board.background);
    // "mg_difference_room/mg_compare1_bg" becomes "mg_difference_room/mg_compare1_", which the
    // board's item pictures must start with.
    const std::string prefix(board.background, std::string(board.background).size() - 2);  // without "bg"

    // Holds the items already passed on this board. Each row is compared before it is added, so it
    // never meets itself and each pair is tested once.
    std::vector<TPoint> places;
    for (int32_t i = 1; i < stage.elementCount; ++i) {
      const SceneElement& row = stage.elements[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(row.id, i);
      EXPECT_EQ(row.kind, kElemItem);
      EXPECT_TRUE(row.visibleAtStart);
      EXPECT_TRUE(row.interactive);
      EXPECT_EQ(row.subCode, -1);
      EXPECT_EQ(row.group, -1);
      EXPECT_EQ(row.speed.x, 0);
      EXPECT_EQ(row.speed.y, 0);
      EXPECT_STRNE(row.name, "");
      EXPECT_EQ(std::string(row.picture).rfind(prefix, 0), 0u) << row.picture;
      // A picture equal to the bare prefix would pass the check above, so something must follow
      // it.
      EXPECT_GT(std::string(row.picture).size(), prefix.size());
      EXPECT_TRUE(row.pos.x >= 408 && row.pos.x <= 760 && row.pos.y >= 40 && row.pos.y <= 546)
          << row.pos.x << ", " << row.pos.y;
      // Both copies of the stand-in item on screen, and inside the pictures.
      EXPECT_GE(row.pos.x - kDifferenceCopyOffset, 0);
      // The two pictures lie side by side, so the right-hand one ends two picture widths from the
      // background's left edge.
      EXPECT_LE(row.pos.x + kDifferenceItemWidth, kDifferenceBackgroundLeft + 2 * kDifferencePictureWidth);
      EXPECT_LE(row.pos.y + kDifferenceItemHeight, kDifferenceBackgroundTop + kDifferencePictureHeight);
      for (const TPoint& other : places) EXPECT_FALSE(Overlap(row.pos, other)) << row.pos.x << ", " << row.pos.y;
      places.push_back(row.pos);
    }
  }
}

TEST(DifferenceTables, OnlyTheRoomsSevenRowsAreAlwaysDifferences) {
  for (const Board& board : kBoards) {
    SCOPED_TRACE(board.name);
    const StageRecord& stage = gStageTable[board.stage];
    std::vector<int32_t> forced;
    for (int32_t i = 0; i < stage.elementCount; ++i) {
      // Code 5000 marks a row that is always a difference; every other row, the background
      // included, must have -1.
      if (stage.elements[i].code == 5000) {
        forced.push_back(i);
      } else {
        EXPECT_EQ(stage.elements[i].code, -1) << i;
      }
    }
    if (board.stage != kBoards[0].stage) {
      EXPECT_TRUE(forced.empty());
      continue;
    }
    // Must stop the test on a mismatch, because k indexes both lists below.
    ASSERT_EQ(forced.size(), std::size(kRoomForced));
    for (size_t k = 0; k < forced.size(); ++k) {
      const SceneElement& row = stage.elements[kRoomForced[k].row];
      EXPECT_EQ(forced[k], kRoomForced[k].row);
      EXPECT_STREQ(row.name, kRoomForced[k].name);
      EXPECT_EQ(row.pos.x, kRoomForced[k].pos.x);
      EXPECT_EQ(row.pos.y, kRoomForced[k].pos.y);
      // A forced row's picture ends in its own name, so "wine" must show
      // "mg_difference_room/mg_compare1_wine".
      EXPECT_EQ(std::string(row.picture), std::string("mg_difference_room/mg_compare1_") + kRoomForced[k].name);
    }
  }
}

TEST(DifferenceTables, EachBoardsResultTextFollowsItsStageName) {
  // Label and board are matched by position, so reordering either list alone fails here.
  for (size_t i = 0; i < std::size(kBoards); ++i)
    EXPECT_STREQ(DifferenceSuccessLabel(kBoards[i].name), kDifferenceSuccessLabels[i]);
  EXPECT_STREQ(DifferenceSuccessLabel(""), "mg_succes_comparison4");
}

}  // namespace
