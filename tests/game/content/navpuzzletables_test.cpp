// The navigation puzzles' eight boards: the rules their rows keep (grid
// buttons row by row at a fixed step, then close and skip) and the numbers
// the progress answers them under.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/base/random.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"

namespace {

struct Board {
  const char* folderAndStem;  // the grid pictures' names before the number
  int side;                   // buttons per row and column
  int step;                   // pixels between neighbouring buttons
  // The grid's buttons plus close and skip: 3 * 3 + 2 = 11, or 4 * 4 + 2 = 18 for the port.
  int count;
};
// The order matters: a board's position here is the number under which the progress is asked for
// its table.
const Board kBoards[] = {
    {"ng_palacehall/ng_palacehall_01_button", 3, 63, 11}, {"ng_palacehall/ng_palacehall_02_button", 3, 63, 11},
    {"ng_palacehall/ng_palacehall_03_button", 3, 63, 11}, {"ng_templegate/ng_temple_gate01_button", 3, 63, 11},
    {"ng_templegate/ng_temple_gate02_button", 3, 63, 11}, {"ng_templegate/ng_temple_gate03_button", 3, 63, 11},
    {"ng_templegate/ng_temple_gate04_button", 3, 63, 11}, {"ng_port/ng_port_button", 4, 46, 18}};

TEST(NavPuzzleTables, EveryBoardIsItsGridThenCloseThenSkip) {
  TRandom random;
  C_PlayerProgress progress(gStageTable, &random);
  // A current stage must be set before asking for a board. With the index at -1 no number gets a
  // table, as the next test shows.
  progress.SetCurrentStageIndex(20);
  int rows = 0;
  for (int number = 0; number < 8; ++number) {
    SCOPED_TRACE(number);
    const Board& board = kBoards[number];
    // Starts at a value no board has, so a count that the call left unwritten can't pass.
    int32_t count = -1;
    const SceneElement* table = progress.GetNavPuzzleElements(count, number);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(count, board.count);
    rows += count;
    const int buttons = board.side * board.side;
    // Ties count to side within kBoards, so an entry changed in only one of the two fails here.
    ASSERT_EQ(count, buttons + 2);
    for (int i = 0; i < count; ++i) {
      const SceneElement& row = table[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(row.id, i);
      EXPECT_EQ(row.kind, kElemPiece);
      EXPECT_EQ(row.subCode, -1);
      EXPECT_EQ(row.group, -1);
      EXPECT_EQ(row.flag, 0);
      EXPECT_STREQ(row.name, "");
      EXPECT_STREQ(row.sound, "");
      EXPECT_TRUE(row.visibleAtStart && row.interactive);
      EXPECT_EQ(row.speed.x, 0);
      EXPECT_EQ(row.endPos.y, 0);
      if (i < buttons) {
        EXPECT_EQ(row.code, -1);
        char picture[96];
        std::snprintf(picture, sizeof picture, "%s%02d", board.folderAndStem, i + 1);
        EXPECT_STREQ(row.picture, picture);
        // Row by row, left to right, neighbours one step apart.
        EXPECT_EQ(row.pos.x, table[0].pos.x + (i % board.side) * board.step);
        EXPECT_EQ(row.pos.y, table[0].pos.y + (i / board.side) * board.step);
      } else {
        // On a board of nine buttons, row 9 is close and row 10 is skip. Their positions aren't
        // checked, since they stand outside the grid's steps.
        const bool close = i == buttons;
        EXPECT_EQ(row.code, close ? 1001 : 1002);
        EXPECT_STREQ(row.picture, close ? "ng_palacehall/ng_x_button" : "ng_palacehall/ng_button_skip");
      }
    }
  }
  // Seven boards of 11 rows and one of 18 make 95.
  EXPECT_EQ(rows, 95);
}

TEST(NavPuzzleTables, OtherNumbersAndNoCurrentStageAnswerNoTable) {
  TRandom random;
  C_PlayerProgress progress(gStageTable, &random);
  progress.SetCurrentStageIndex(20);
  // The first number past the last board, one below the first and one far out. Each must give a
  // null table and also set the count to 0, so a loop over that count does nothing.
  for (int32_t number : {8, -1, 1000}) {
    int32_t count = -1;
    EXPECT_EQ(progress.GetNavPuzzleElements(count, number), nullptr) << number;
    EXPECT_EQ(count, 0);
  }
  C_PlayerProgress noStage(gStageTable, &random);
  noStage.SetCurrentStageIndex(-1);
  // Goes through the numbers that do have boards, so the null answer can come only from the lack
  // of a current stage.
  for (int32_t number = 0; number < 8; ++number) {
    int32_t count = -1;
    EXPECT_EQ(noStage.GetNavPuzzleElements(count, number), nullptr) << number;
    EXPECT_EQ(count, 0);
  }
}

}  // namespace
