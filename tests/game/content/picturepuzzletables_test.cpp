// The picture puzzle's four tables against what their screen relies on:
// each stage points to its own, every row is a piece the player can take,
// named after its board and id, with its snap point half its picture right
// of and below its resting corner (the pictures' sizes are the content's:
// data/content/layouts/mg_picturepuzzle.txt, which the build holds to the
// points), and no piece starts on its place.
#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>

#include "game/content/tables.h"

namespace {

struct Board {
  std::span<const SceneElement> rows;
  const char* stage;
  int32_t step;
};

TEST(PicturePuzzleTables, FourStagesPointToTheirPiecesWhichAllStartAwayFromTheirPlaces) {
  const Board boards[] = {{gMGElements_picturepuzzle_1, "mg_picturepuzzle_1", 17},
                          {gMGElements_picturepuzzle_2, "mg_picturepuzzle_2", 20},
                          {gMGElements_picturepuzzle_3, "mg_picturepuzzle_3", 29},
                          {gMGElements_picturepuzzle_4, "mg_picturepuzzle_4", 33}};
  const size_t counts[] = {14, 14, 17, 16};
  for (size_t b = 0; b < std::size(boards); ++b) {
    const Board& board = boards[b];
    SCOPED_TRACE(board.stage);
    ASSERT_EQ(board.rows.size(), counts[b]);
    int stages = 0;
    for (const StageRecord& stage : gStageTable) {
      if (stage.elements != board.rows.data()) continue;
      ++stages;
      EXPECT_EQ(stage.kind, kStageMGPicturePuzzle);
      EXPECT_STREQ(stage.name, board.stage);
      EXPECT_EQ(stage.step, board.step);
      EXPECT_EQ(stage.elementCount, static_cast<int32_t>(counts[b]));
    }
    EXPECT_EQ(stages, 1);
    for (size_t i = 0; i < board.rows.size(); ++i) {
      const SceneElement& row = board.rows[i];
      SCOPED_TRACE(row.picture);
      EXPECT_EQ(row.id, static_cast<int32_t>(i + 1));
      EXPECT_EQ(row.kind, kElemPiece);
      EXPECT_EQ(row.code, -1);
      EXPECT_EQ(row.subCode, -1);
      EXPECT_EQ(row.flag, 0);
      EXPECT_EQ(row.group, -1);
      EXPECT_STREQ(row.name, "");
      EXPECT_STREQ(row.sound, "");
      EXPECT_TRUE(row.visibleAtStart);
      EXPECT_TRUE(row.interactive);
      char picture[64];
      std::snprintf(picture, sizeof picture, "mg_picturepuzzle%zu/mg_jigsaw%zu_%02zu", b + 1, b + 1, i + 1);
      EXPECT_STREQ(row.picture, picture);
      // The snap point is the middle of the piece laid at its resting corner.
      EXPECT_GT(row.endPos.x, row.speed.x);
      EXPECT_GT(row.endPos.y, row.speed.y);
      // No piece starts where letting it go would place it.
      const int32_t dx = row.pos.x + (row.endPos.x - row.speed.x) - row.endPos.x;
      const int32_t dy = row.pos.y + (row.endPos.y - row.speed.y) - row.endPos.y;
      EXPECT_GE(dx * dx + dy * dy, 30 * 30);
      EXPECT_TRUE(row.pos.x >= 0 && row.pos.x < 800 && row.pos.y >= 0 && row.pos.y < 600);
    }
  }
}

}  // namespace
