// The shuffle screen on its real table and pictures: a deal with no tile at
// home, choosing, hovering and swapping through the pointer, a swap that
// locks both tiles, the hit grid against the drawn one, the win, a quit
// that ends the stage at once, and the bot that puts the mosaic together.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/platform/platformevent.h"
#include "core/script/script.h"
#include "game/shell/effects/fxsprite.h"
#include "game/content/tables.h"
#include "game/minigames/shufflelogic.h"
#include "minigametesting.h"
#include "shufflebot.h"

namespace {

// The tests play the dealt mosaic with pointer events and read back tiles, markers, lock effects
// and progress. A cell is a place in a grid of six columns and four rows, and a tile's home is the
// number of the cell it belongs in. The deal is random, so a test that needs a certain tile first
// looks up where it lies. Clicks count only in play, so the tests reach play before they choose or
// swap: a first click chooses a cell, a second on another cell swaps the two, and a tile that
// arrives home is locked by being disabled.
constexpr int32_t kStage = 72;  // mg_shuffle
using Game = C_MG_ShuffleLogic;

class ShuffleTest : public MiniGameTest {
 protected:
  // The loader is drained before the lookup, so the tiles' pictures can be checked without waiting
  // frames for them. The result is also kept in the game member, which a second visit replaces; it
  // is null if the window was not found.
  Game* Open() {
    OpenStage(kStage, "scripts/mg_shuffle.lua");
    stack.DrainLoader();
    game = FindGame<Game>("mg_shufflewindow");
    return game;
  }
  // The move comes first, as with a real pointer, so the cell is hovered before it is pressed.
  void Click(const TPoint& at) {
    stack.Pointer(kEventMouseMove, at);
    stack.Pointer(kEventMouseDown, at);
    stack.Pointer(kEventMouseUp, at);
  }
  void ClickCell(int32_t cell) { Click(ShuffleCellPoint(cell)); }
  // The end position counts in columns and rows, not pixels: column 5, row 3 gives 5 + 6 * 3 = 23.
  static int32_t HomeOf(const C_PictureEntity& tile) {
    return static_cast<int32_t>(tile.GetEndPosition().x) + 6 * static_cast<int32_t>(tile.GetEndPosition().y);
  }
  // The cell the tile with this home lies in.
  int32_t CellOfTileFor(int32_t home) const {
    // GetTile goes by the cell a tile lies in now, so the answer is out of date after a swap and
    // has to be looked up again.
    for (int32_t cell = 0; cell < Game::kTileCount; ++cell)
      if (HomeOf(game->GetTile(cell)) == home) return cell;
    return -1;
  }
  // Counts the lock effects in the tree at this moment, not those ever played, so the tests
  // compare counts without running a frame in between. Children of other types fail the cast and
  // add nothing.
  int32_t LockEffects() const {
    int32_t count = 0;
    for (const auto& child : game->GetEffectRoot()->GetChildren()) {
      auto* effect = dynamic_cast<TFxSprite*>(child.get());
      count += effect && effect->GetEffectFile() == kShuffleLockEffect;
    }
    return count;
  }
  int32_t Locked() const {
    int32_t count = 0;
    for (int32_t cell = 0; cell < Game::kTileCount; ++cell) count += game->GetTile(cell).IsDisabled();
    return count;
  }
  bool EntryUnlocked() const { return StageEntryUnlocked(kStage); }

  Game* game = nullptr;
};

TEST_F(ShuffleTest, EveryVisitDealsTheTilesAnewWithNoTileAtHomeAndEachWearingItsOverlay) {
  std::set<std::string> deals;
  for (int visit = 0; visit < 3; ++visit) {
    ASSERT_NE(Open(), nullptr) << stack.ReadLog();
    std::set<int32_t> ids;
    std::string deal;
    for (int32_t cell = 0; cell < Game::kTileCount; ++cell) {
      const C_PictureEntity& tile = game->GetTile(cell);
      SCOPED_TRACE(cell);
      EXPECT_EQ(tile.GetPosition(), Game::GetCellPosition(cell));
      EXPECT_NE(HomeOf(tile), cell);
      EXPECT_FALSE(game->IsTileHome(cell));
      EXPECT_FALSE(tile.IsDisabled());
      EXPECT_FALSE(tile.IsHidden());
      EXPECT_TRUE(game->IsOverlayShown(cell));
      ASSERT_NE(tile.GetPicture(), nullptr);
      EXPECT_EQ(tile.GetPictureWidth(), kShuffleTileSize);
      // The id is the tile's row in the table, so the picture must follow the tile and not the
      // cell it was dealt to.
      EXPECT_EQ(tile.GetPicturePath(), TString(("graphics/" + std::string(gMGElements_shuffle[tile.GetId()].picture)).c_str()));
      ids.insert(tile.GetId());
      // The comma keeps deals apart that would otherwise read alike, such as 1,12 and 11,2.
      deal += std::to_string(tile.GetId()) + ",";
    }
    // As many different ids as there are cells, so no tile was dealt twice and none is missing.
    EXPECT_EQ(ids.size(), 24u);
    EXPECT_EQ(game->GetSelectedCell(), -1);
    EXPECT_TRUE(game->GetSelectionMarker().IsHidden());
    EXPECT_TRUE(game->GetHoverMarker().IsHidden());
    EXPECT_EQ(Global("gMG_HelpBodyStringID"), "mg_help_picturecreator_short");
    deals.insert(deal);
    stack.script->DoLuaString("SendGameMessage('quit')");
    ASSERT_GT(FramesUntilGone("mg_shufflewindow"), 0);
    // Clears the outcome of the quit before the next visit opens the stage again.
    progress->FinishStage(kOutcomeNone);
    Frame(2);
  }
  EXPECT_EQ(deals.size(), 3u);
}

TEST_F(ShuffleTest, TheFirstClickChoosesAClickOnItAgainDropsItAndOnlyPlayTakesClicks) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ClickCell(3);
  EXPECT_EQ(game->GetSelectedCell(), -1) << "no choice before play";
  ASSERT_TRUE(ReachPlay(*game));
  EXPECT_EQ(Global("gMG_HelpBodyStringID"), "mg_help_picturecreator");

  // Kept because a swap would put another tile into cell 3, which the position alone would not
  // show.
  const int32_t id = game->GetTile(3).GetId();
  ClickCell(3);
  EXPECT_EQ(game->GetSelectedCell(), 3);
  EXPECT_FALSE(game->GetSelectionMarker().IsHidden());
  EXPECT_EQ(game->GetSelectionMarker().GetPosition(), Game::GetCellPosition(3));
  ClickCell(3);
  EXPECT_EQ(game->GetSelectedCell(), -1);
  EXPECT_TRUE(game->GetSelectionMarker().IsHidden());
  EXPECT_EQ(game->GetTile(3).GetId(), id) << "nothing moved";
  EXPECT_EQ(game->GetTile(3).GetPosition(), Game::GetCellPosition(3));
  EXPECT_EQ(LockEffects(), 0);
  // Outside the grid nothing is chosen.
  Click(TPoint(50, 50));
  Click(TPoint(750, 300));
  EXPECT_EQ(game->GetSelectedCell(), -1);
}

TEST_F(ShuffleTest, HoverTakesTheOverlayOffOneFreeTileAndNeverMarksTheChosenOrALockedOne) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  stack.Pointer(kEventMouseMove, ShuffleCellPoint(7));
  EXPECT_FALSE(game->GetHoverMarker().IsHidden());
  EXPECT_EQ(game->GetHoverMarker().GetPosition(), Game::GetCellPosition(7));
  EXPECT_FALSE(game->IsOverlayShown(7));
  // Goes straight from one tile to the next with no empty ground between, so the overlay of cell 7
  // must return in the same move that takes the one off cell 8.
  stack.Pointer(kEventMouseMove, ShuffleCellPoint(8));
  EXPECT_TRUE(game->IsOverlayShown(7));
  EXPECT_FALSE(game->IsOverlayShown(8));
  EXPECT_EQ(game->GetHoverMarker().GetPosition(), Game::GetCellPosition(8));
  stack.Pointer(kEventMouseMove, TPoint(20, 20));
  EXPECT_TRUE(game->GetHoverMarker().IsHidden());
  EXPECT_TRUE(game->IsOverlayShown(8));

  // The chosen cell is not hovered.
  ClickCell(8);
  stack.Pointer(kEventMouseMove, ShuffleCellPoint(8));
  EXPECT_TRUE(game->GetHoverMarker().IsHidden());
  // Drops the choice again; otherwise the next click would swap cell 8 instead of choosing a new
  // tile.
  ClickCell(8);

  // Lock one tile: its home cell's tile swaps with it.
  const int32_t from = CellOfTileFor(0);
  ClickCell(from);
  ClickCell(0);
  ASSERT_TRUE(game->GetTile(0).IsDisabled());
  EXPECT_FALSE(game->IsOverlayShown(0));
  stack.Pointer(kEventMouseMove, ShuffleCellPoint(0));
  EXPECT_TRUE(game->GetHoverMarker().IsHidden()) << "a locked tile is not hovered";
  EXPECT_FALSE(game->IsOverlayShown(0)) << "nor does it wear the overlay again";
  ClickCell(0);
  EXPECT_EQ(game->GetSelectedCell(), -1) << "nor chosen";
}

TEST_F(ShuffleTest, ASwapThatBringsBothTilesHomeLocksBothWithAnEffectEach) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // Tile 0 lies in cell a; the tile that belongs in a is brought to cell 0
  // first, so that swapping cells a and 0 sends both home.
  const int32_t a = CellOfTileFor(0);
  const int32_t b = CellOfTileFor(a);
  ASSERT_NE(a, 0);
  // If b is 0 the two tiles already lie in each other's homes. Otherwise, with tile 0 in cell 5,
  // tile 5 in cell 9 and tile 3 in cell 0, swapping 9 and 0 puts tile 5 into cell 0, and swapping
  // 5 and 0 then sends both home.
  if (b != 0) {
    const int32_t lockedBefore = Locked();
    ClickCell(b);
    ClickCell(0);
    ASSERT_EQ(HomeOf(game->GetTile(0)), a);
    ASSERT_FALSE(game->GetTile(0).IsDisabled());
    // The tile that leaves cell 0 may happen to land at home in b and lock, so the effects are
    // compared with the locks gained, 0 or 1, and not with a fixed number.
    EXPECT_EQ(LockEffects(), Locked() - lockedBefore);
  }
  // Counted after the preparing swap, so only the swap under test adds to them.
  const int32_t effects = LockEffects();
  const int32_t locked = Locked();
  const TVec2 atA = game->GetTile(a).GetPosition();
  ClickCell(a);
  ClickCell(0);
  EXPECT_EQ(game->GetTile(0).GetId(), 0);
  EXPECT_EQ(game->GetTile(0).GetPosition(), Game::GetCellPosition(0));
  EXPECT_EQ(game->GetTile(a).GetPosition(), atA);
  for (int32_t cell : {0, a}) {
    EXPECT_TRUE(game->GetTile(cell).IsDisabled()) << cell;
    EXPECT_TRUE(game->IsTileHome(cell)) << cell;
    EXPECT_FALSE(game->IsOverlayShown(cell)) << cell;
  }
  EXPECT_EQ(Locked(), locked + 2);
  EXPECT_EQ(LockEffects(), effects + 2);
  EXPECT_EQ(game->GetSelectedCell(), -1);
  EXPECT_TRUE(game->GetSelectionMarker().IsHidden());
  EXPECT_TRUE(game->GetHoverMarker().IsHidden());
  // At most three of the 24 tiles are locked by now, so the game must go on.
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  EXPECT_FALSE(game->AllTilesLocked());
}

TEST_F(ShuffleTest, ClicksHitTheHundredPixelGridNotTheDrawnTiles) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // x 600 is drawn by column 4's tile (502-601) and hits column 5.
  Click(TPoint(600, 150));
  EXPECT_EQ(game->GetSelectedCell(), 5);
  // The same click drops the choice, so the misses below start from no chosen cell.
  Click(TPoint(600, 150));
  // Column 5's tile is drawn to x 702 and row 3's to y 501; past 697 and 498 nothing is hit.
  Click(TPoint(700, 150));
  Click(TPoint(150, 500));
  EXPECT_EQ(game->GetSelectedCell(), -1);
  // The last pixel that hits on both axes, in column 5 of row 3, which is cell 23.
  Click(TPoint(697, 498));
  EXPECT_EQ(game->GetSelectedCell(), 23);
}

TEST_F(ShuffleTest, TheLastLockWinsAndTheResultOpens250UpdatesLaterWithTheEntryUnlocked) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // Matched to the members of PuzzlePointer by position: down, move, up.
  PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  int steps = 0;
  // The bound lies above the 23 swaps allowed below, so a bot that makes no progress fails the
  // check and does not loop for ever.
  while (steps < 30 && ShuffleBotStep(*game, pointer)) {
    ++steps;
    // No frame is run after the winning swap, as it would count towards the 250 updates measured
    // below.
    if (game->GetState() == C_MiniGame::kMGStatePlay) Frame();
  }
  // The last swap locks two tiles, because a single tile cannot be left away from home. That makes
  // at most 22 swaps for 22 tiles and one for the last pair.
  EXPECT_LE(steps, 23) << "every swap locks at least one tile";
  EXPECT_TRUE(game->AllTilesLocked());
  ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
  EXPECT_FALSE(ShuffleBotStep(*game, pointer)) << "nothing to do once won";
  for (int n = 1; n < 250; ++n) {
    Frame();
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon) << n;
  }
  EXPECT_FALSE(EntryUnlocked());
  Frame();
  ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateResultDialog) << "250 updates after the win";
  EXPECT_TRUE(EntryUnlocked());
  EXPECT_EQ(Global("gFailSuccesStringID"), "mg_succes_picturecreator");
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_shufflewindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

TEST_F(ShuffleTest, AQuitEndsTheStageAtOnceAndTheFadeReportsNothingMore) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  stack.script->DoLuaString("SendGameMessage('quit')");
  EXPECT_EQ(progress->GetOutcome(), kOutcomeQuitToMenu) << "before any frame";
  EXPECT_TRUE(game->HasReported());
  // Clears the outcome, so a late report would be seen at the end.
  progress->FinishStage(kOutcomeNone);
  // Five frames are far fewer than a fade needs.
  ASSERT_GT(FramesUntilGone("mg_shufflewindow", 5), 0) << "the screen closes without waiting for the fade";
  // Runs on for longer than a fade would have taken, to give a late report time to appear.
  Frame(60);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeNone);
}

}  // namespace
