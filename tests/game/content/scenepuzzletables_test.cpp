// The scene puzzles' tables: the element tables by number (spinning
// pictures and inlays), the mahjong layouts and the rings' gearing, against
// the rules the screens rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/base/random.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"

namespace {

// Checks the scene puzzles' static data in two ways: element tables are fetched by number through
// a progress object, while mahjong layouts and ring links are read directly. Each ElementTable
// states what one number must answer: its row count, its picture folder and whether its rows
// follow the spinning or the inlay rules. The lookup needs a current stage, so the tests set one
// first, and a separate object without one shows the refusal.
struct ElementTable {
  int32_t number;
  int rows;
  bool spin;
  const char* folder;
};
// Number 3 is left out because it answers no table, as the next test checks.
const ElementTable kTables[] = {{0, 5, true, "mcg_spin_maiacave/"},          {1, 7, true, "mcg_spin_galleon/"},
                                {2, 7, true, "mcg_spin_secretroom/"},        {4, 9, false, "mcg_inlay_hephaistosa/"},
                                {5, 9, false, "mcg_inlay_palacegarden/"},    {6, 10, false, "mcg_inlay_palacehall/"}};

TEST(ScenePuzzleTables, EachNumberAnswersItsTableWhoseRowsTheScreensCanBuild) {
  TRandom random;
  C_PlayerProgress progress(gStageTable, &random);
  progress.SetCurrentStageIndex(2);
  int rows = 0;
  for (const ElementTable& expected : kTables) {
    SCOPED_TRACE(expected.number);
    // Starting from -1 shows whether the call wrote the count at all, since neither a real table
    // nor a refusal leaves that value.
    int32_t count = -1;
    const SceneElement* table = progress.GetScenePuzzleElements(count, expected.number);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(count, expected.rows);
    rows += count;
    for (int i = 0; i < count; ++i) {
      const SceneElement& row = table[i];
      SCOPED_TRACE(i);
      EXPECT_TRUE(row.visibleAtStart);
      EXPECT_STREQ(row.name, "");
      EXPECT_STREQ(row.sound, "");
      EXPECT_EQ(row.speed.x, 0);
      EXPECT_EQ(row.speed.y, 0);
      EXPECT_EQ(row.endPos.x, 0);
      EXPECT_EQ(row.endPos.y, 0);
      EXPECT_EQ(std::strncmp(row.picture, expected.folder, std::strlen(expected.folder)), 0) << row.picture;
      if (expected.spin) {
        // The background layer, then the rings, all turning about one centre.
        EXPECT_EQ(row.kind, i == 0 ? kElemPicture : kElemPiece);
        // Layers count from 1 and rows from 0: the background row 0 must end in layer1, and the
        // last of five rows in layer5.
        const std::string layer = "layer" + std::to_string(i + 1);
        EXPECT_EQ(std::string(row.picture).substr(std::strlen(row.picture) - layer.size()), layer);
        if (i > 0) {
          EXPECT_EQ(row.code, 1000);
          EXPECT_TRUE(row.interactive);
          EXPECT_EQ(row.pos.x, table[1].pos.x);
          EXPECT_EQ(row.pos.y, table[1].pos.y);
        }
      } else {
        // The board, not interactive, then the pieces.
        EXPECT_EQ(row.kind, kElemPiece);
        EXPECT_EQ(row.code, -1);
        EXPECT_EQ(row.interactive != 0, i > 0);
      }
    }
  }
  // The sum of the row counts above: 5 + 7 + 7 + 9 + 9 + 10.
  EXPECT_EQ(rows, 47);
}

TEST(ScenePuzzleTables, TheMahjongNumberOthersAndNoCurrentStageAnswerNoTable) {
  TRandom random;
  C_PlayerProgress progress(gStageTable, &random);
  progress.SetCurrentStageIndex(2);
  for (int32_t number : {3, 7, 8, -1, 100}) {
    int32_t count = -1;
    EXPECT_EQ(progress.GetScenePuzzleElements(count, number), nullptr) << number;
    EXPECT_EQ(count, 0) << number;
  }
  // Number 0 has a table once a stage is set, so here the null answer comes from the missing stage
  // alone.
  C_PlayerProgress noStage(gStageTable, &random);
  int32_t count = -1;
  EXPECT_EQ(noStage.GetScenePuzzleElements(count, 0), nullptr);
  EXPECT_EQ(count, 0);
}

TEST(ScenePuzzleTables, MahjongLayoutsHoldTwoLayersOfPairs) {
  const std::map<int32_t, int> tiles = {{6, 66}, {7, 54}, {8, 60}};
  std::map<int32_t, int> counted;
  std::map<int32_t, std::map<int, int>> kinds;
  for (const MahjongLayoutLayer& layer : gMahjongLayouts) {
    // Packs both numbers into one trace value: layout 7, layer 1 reads as 71.
    SCOPED_TRACE(layer.layout * 10 + layer.layer);
    EXPECT_EQ(layer.empty, 0);
    EXPECT_EQ(layer.offset.x, layer.layer == 0 ? 0 : 12);
    EXPECT_EQ(layer.offset.y, layer.layer == 0 ? 0 : 20);
    for (uint8_t kind : layer.kinds) {
      // Kind 0 is an empty cell; 1 to 8 are tiles.
      EXPECT_LE(kind, 8);
      if (kind == 0) continue;
      ++counted[layer.layout];
      ++kinds[layer.layout][kind];
    }
    // The upper layer's last column and row would lie off the board.
    if (layer.layer == 1) {
      // The cells are stored row by row, nine to a row, so the fifth row starts at 36 and the last
      // column is cells 8, 17, 26, 35 and 44.
      for (int c = 0; c < 9; ++c) EXPECT_EQ(layer.kinds[36 + c], 0);
      for (int r = 0; r < 5; ++r) EXPECT_EQ(layer.kinds[r * 9 + 8], 0);
    }
  }
  // Comparing whole maps also fails on a layout number that is not expected but holds tiles.
  EXPECT_EQ(counted, tiles);
  // Both layers are counted together, so the two tiles of a pair may lie on different layers.
  for (const auto& [layout, perKind] : kinds)
    for (const auto& [kind, n] : perKind) EXPECT_EQ(n % 2, 0) << "layout " << layout << " kind " << kind;
}

TEST(ScenePuzzleTables, RingGearingLinksOnlyRingsOfItsBoard) {
  const struct {
    const SpinRingLinks* rows;
    int rings;
  } gearings[] = {{gSpinLinksGalleon, 6}, {gSpinLinksMaiacave, 4}};
  // Guards the loop below, which reads ten rows of either table whatever its number of rings.
  static_assert(std::size(gSpinLinksGalleon) == 10 && std::size(gSpinLinksMaiacave) == 10);
  for (const auto& gearing : gearings)
    for (int i = 0; i < 10; ++i) {
      const SpinRingLinks& row = gearing.rows[i];
      for (int32_t link : {row.link1, row.link2, row.link3}) {
        // -1 means no link. With six rings, rows 0 to 5 may link to rings 0 to 5 but not to
        // themselves, and the spare rows 6 to 9 must hold -1 throughout.
        EXPECT_GE(link, -1);
        EXPECT_LT(link, gearing.rings);
        EXPECT_NE(link, i) << "a ring geared to itself";
        if (i >= gearing.rings) {
          EXPECT_EQ(link, -1);
        }
      }
      for (uint8_t same : {row.same1, row.same2, row.same3}) EXPECT_LE(same, 1);
    }
}

}  // namespace
