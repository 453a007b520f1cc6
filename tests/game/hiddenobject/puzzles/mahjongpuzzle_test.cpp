// The mahjong screen played by clicks on the game stack: picking and
// removing tiles, the redeal when no free pair is left, solving, quitting
// and the skip's result, and the bot through every layout.
#include <functional>
#include <memory>

#include "core/base/random.h"
#include "core/render/texture.h"
#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "game/content/names/contentnames.h"
#include "game/shell/effects/fxsprite.h"
#include "mahjongtesting.h"

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// A way through the board by pairs that ends where `done` holds, depth first
// with the pairs tried in an order of the seed's, up to a bound of boards;
// empty when none was found.
Pairs FindWay(const C_MahjongBoard& start, const std::function<bool(const C_MahjongBoard&)>& done, uint32_t seed = 1) {
  // The pairs on the current branch: pushed before going deeper and popped when that branch fails,
  // so it holds the whole way on success and nothing after a failed search.
  Pairs way;
  int tried = 0;
  TRandom random;
  random.Seed(seed);
  std::function<bool(const C_MahjongBoard&)> search = [&](const C_MahjongBoard& board) {
    // Tested before any pair is tried, so a start that already satisfies it also gives an empty
    // way, which callers can't tell from a failed search.
    if (done(board)) return true;
    Pairs pairs = MahjongFreePairs(board);
    // A shuffle from the back: the pair at i - 1 changes places with one at 0 to i - 1. The same
    // seed and board give the same order, so a way found once is found again.
    for (size_t i = pairs.size(); i > 1; --i) std::swap(pairs[i - 1], pairs[random.NextUInt32() % i]);
    for (const auto& pair : pairs) {
      // The count is shared by all depths. Once it passes the bound, each enclosing loop gives up
      // at its next pair too, and the search unwinds with the way emptied.
      if (++tried > 100000) return false;
      // Each branch plays on its own copy, so going back needs no undoing of removals.
      C_MahjongBoard next = board;
      next.Remove(pair.first);
      next.Remove(pair.second);
      way.push_back(pair);
      if (search(next)) return true;
      way.pop_back();
    }
    return false;
  };
  search(start);
  return way;
}

// Counts the dust sprites among the effect root's children; other effects and plain sprites add
// nothing, and a screen without an effect root gives 0.
int DustEffects(const C_MCG_MahjongLogic& screen) {
  int count = 0;
  if (!screen.GetEffectRoot()) return 0;
  for (const std::shared_ptr<TSprite>& sprite : screen.GetEffectRoot()->GetChildren())
    if (auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite)) count += fx->GetEffectFile() == kMahjongDustEffect;
  return count;
}

// A free tile and another free one of a different kind, or of the same.
std::pair<int32_t, int32_t> FreeTiles(const C_MahjongBoard& board, bool sameKind) {
  for (const auto& pair : MahjongFreePairs(board)) {
    if (sameKind) return pair;
    // Looks through all tiles rather than the free pairs, since a free tile of another kind may
    // have no free partner.
    for (int32_t other = 0; other < board.GetTileCount(); ++other) {
      const MahjongTile& t = board.GetTile(other);
      if (board.IsOnBoard(other) && t.kind != board.GetTile(pair.first).kind &&
          board.IsTileFree(t.layer, t.cell % 9, t.cell / 9))
        return {pair.first, other};
    }
  }
  // Nothing suitable is free; callers check the second index for being at least 0 before they
  // click.
  return {-1, -1};
}

TEST_F(MahjongScreenTest, TheLayoutAndBackgroundFollowTheNumberAndTheDealHasAFreePair) {
  // Number 2 stands for a number outside 6 to 8: it is expected to get the same tile count and
  // background as 8.
  const struct {
    int32_t number, tiles;
    const char* background;
  } cases[] = {{6, 66, "graphics/mcg_mahjong/mcg_hephaistosb_mahjong_bg"},
               {7, 54, "graphics/mcg_mahjong/mcg_clearing_mahjong_bg"},
               {8, 60, "graphics/mcg_mahjong/mcg_atrium_mahjong_bg"},
               {2, 60, "graphics/mcg_mahjong/mcg_atrium_mahjong_bg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_NE(Open(c.number), nullptr) << stack.ReadLog();
    EXPECT_EQ(static_cast<int32_t>(screen->GetTiles().size()), c.tiles);
    EXPECT_TRUE(screen->HasFreePair());
    const TImage* background = static_cast<const TImage*>(Find("mcg_mahjong_bg"));
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->GetTexture(), nullptr);
    EXPECT_EQ(background->GetTexture(), TTexture::Get(TString(c.background)));
    // Entity i and board tile i are the same tile, so the picture and the place can be compared
    // index by index.
    for (int32_t i = 0; i < c.tiles; ++i) {
      const C_PictureEntity& tile = screen->GetTiles()[static_cast<size_t>(i)];
      const MahjongTile& place = screen->GetBoard().GetTile(i);
      EXPECT_EQ(tile.GetId(), place.kind);
      EXPECT_EQ(std::string(tile.GetPicturePath().View()),
                "graphics/mcg_mahjong/mcg_mahjong_" + std::to_string(place.kind));
      // The end position carries the layer and the cell here, not a point on the screen: layer 1,
      // cell 30 is stored as (1, 30).
      EXPECT_EQ(tile.GetEndPosition(), TVec2(static_cast<float>(place.layer), static_cast<float>(place.cell)));
    }
    EXPECT_TRUE(stack.script->DoLuaString("assert(gMG_HelpTitleStringID == 'mcg_mahjong')"));
    EXPECT_TRUE(stack.script->DoLuaString("assert(gMG_HelpBodyStringID == 'mcg_help_mahjong')"));
    stack.CloseScreens();
    Frame();
  }
}

TEST_F(MahjongScreenTest, ACoveredTileCannotBePickedEvenWhereItShows) {
  ASSERT_NE(OpenToPlay(6), nullptr);
  // Layer-0 column 0, row 4 shows below layer 1's column 0, row 3 (which
  // ends at y 368); layer 1 has no row 4.
  stack.ClickAt(TPoint(240, 390));
  Frame();
  EXPECT_EQ(screen->GetSelectedTile(), -1);
  EXPECT_TRUE(screen->sounds.empty());
  for (const C_PictureEntity& tile : screen->GetTiles()) EXPECT_NE(tile.GetTag(), 1);
}

TEST_F(MahjongScreenTest, TwoDifferentPicturesLeaveNothingSelectedAndTheSelectedTileClickedAgainLetsGo) {
  ASSERT_NE(OpenToPlay(6), nullptr);
  const auto [a, b] = FreeTiles(screen->GetBoard(), false);
  ASSERT_GE(b, 0);
  // The first click selects a. The second, on another kind, drops that selection without selecting
  // b, which only stays hovered because the pointer is still on it.
  ClickTile(a);
  EXPECT_EQ(screen->GetSelectedTile(), a);
  EXPECT_EQ(screen->sounds, std::vector<std::string>{"040"});
  EXPECT_FALSE(screen->GetSelectPicture().IsHidden()) << "drawn around the selection";
  ClickTile(b);
  EXPECT_EQ(screen->GetSelectedTile(), -1);
  EXPECT_EQ(screen->GetTiles()[static_cast<size_t>(a)].GetTag(), -1);
  EXPECT_EQ(screen->GetTiles()[static_cast<size_t>(b)].GetTag(), 0) << "hovered";
  EXPECT_EQ(screen->GetBoard().GetTilesLeft(), 66);

  // The same tile twice: selected by the first click and released by the second, so the hover
  // picture takes over from the selection picture.
  ClickTile(a);
  ClickTile(a);
  EXPECT_EQ(screen->GetSelectedTile(), -1);
  EXPECT_EQ(screen->GetTiles()[static_cast<size_t>(a)].GetTag(), 0);
  EXPECT_TRUE(screen->GetSelectPicture().IsHidden());
  EXPECT_FALSE(screen->GetHoverPicture().IsHidden());
  // The hover picture starts 6 pixels left of and above its tile: a tile at (100, 80) has it at
  // (94, 74).
  const TVec2 expected = screen->GetTiles()[static_cast<size_t>(a)].GetPosition() - TVec2(6, 6);
  EXPECT_EQ(screen->GetHoverPicture().GetPosition(), expected);
}

TEST_F(MahjongScreenTest, APairTakenPlaysItsSoundFadesWithDustAndEmptiesItsCells) {
  ASSERT_NE(OpenToPlay(6), nullptr);
  const auto [a, b] = FreeTiles(screen->GetBoard(), true);
  ASSERT_GE(b, 0);
  // Copied before the clicks, so the cells to inspect are known from when both tiles were still on
  // the board.
  const MahjongTile placeA = screen->GetBoard().GetTile(a), placeB = screen->GetBoard().GetTile(b);
  ClickTile(a);
  ClickTile(b);
  EXPECT_EQ(screen->sounds, (std::vector<std::string>{"040", "037"}));
  EXPECT_EQ(DustEffects(*screen), 2);
  for (const auto& [tile, place] : {std::pair{a, placeA}, std::pair{b, placeB}}) {
    const C_PictureEntity& entity = screen->GetTiles()[static_cast<size_t>(tile)];
    EXPECT_FLOAT_EQ(entity.GetAlphaSpeed(), -0.05f);
    EXPECT_EQ(entity.GetTag(), -1);
    const MahjongLayer& layer = screen->GetBoard().GetLayer(place.layer);
    // An emptied cell has kind 0 and tile index -1, while removedIndex still tells which tile lay
    // there.
    EXPECT_EQ(layer.kinds[place.cell], 0);
    EXPECT_EQ(layer.tileIndex[place.cell], -1);
    EXPECT_EQ(layer.removedIndex[place.cell], tile);
  }
  EXPECT_EQ(screen->GetBoard().GetTilesLeft(), 64);
  // At 0.05 a tick a tile fades from full alpha in about 20 ticks, so 25 frames hide both.
  Frame(25);
  EXPECT_TRUE(screen->GetTiles()[static_cast<size_t>(a)].IsHidden());
  EXPECT_TRUE(screen->GetTiles()[static_cast<size_t>(b)].IsHidden());
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
}

// Pairs taken so that the last leaves tiles but no free pair: the notice
// shows (and closing it solves nothing), and the whole board is dealt again
// with a free pair.
TEST_F(MahjongScreenTest, ARemovalThatLeavesNoFreePairShowsTheNoticeAndDealsTheWholeBoardAgain) {
  ASSERT_NE(OpenToPlay(6), nullptr);
  Pairs way;
  // Each seed tries the pairs in another order with a fresh bound, so a search that runs out under
  // one seed may still succeed under the next.
  for (uint32_t seed = 1; seed <= 20 && way.empty(); ++seed)
    way = FindWay(screen->GetBoard(), [](const C_MahjongBoard& board) {
      return board.GetTilesLeft() > 0 && !board.HasFreePair();
    }, seed);
  ASSERT_FALSE(way.empty()) << "no way into a dead end from this deal";
  // All pairs but the last, which is clicked separately below so that the states around the redeal
  // can be watched.
  for (size_t i = 0; i + 1 < way.size(); ++i) {
    ClickTile(way[i].first);
    ClickTile(way[i].second);
  }
  // The cells just before the last pair goes, to be compared with those of the new deal.
  const std::vector<int> tilesBefore = [&] {
    std::vector<int> cells;
    for (int32_t i = 0; i < screen->GetBoard().GetTileCount(); ++i) cells.push_back(screen->GetBoard().GetTile(i).cell);
    return cells;
  }();
  ClickTile(way.back().first);
  ASSERT_TRUE(screen->GetBoard().GetTilesLeft() < 66);
  // Clicked without ClickTile, which would run a frame: the no-pair state lasts only until the
  // next tick, when the board is dealt again and play resumes.
  stack.ClickAt(MahjongTileMiddle(screen->GetBoard(), way.back().second));
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateNoPair);
  Frame();
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
  EXPECT_EQ(stack.manager->GetTopModal()->GetName(), "scripts/ok.lua");
  TWindow* body = Find("body");
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->IsKindOf(TText::ClassId()));
  EXPECT_EQ(static_cast<TText*>(body)->GetLabel(), stack.strings.GetString("mcg_mahjong_fail"));
  EXPECT_EQ(screen->GetBoard().GetTilesLeft(), 66) << "every tile comes back";
  EXPECT_TRUE(screen->HasFreePair());
  int moved = 0;
  for (int32_t i = 0; i < screen->GetBoard().GetTileCount(); ++i) {
    const C_PictureEntity& tile = screen->GetTiles()[static_cast<size_t>(i)];
    EXPECT_FALSE(tile.IsHidden());
    EXPECT_FLOAT_EQ(tile.GetAlpha(), 1.0f);
    EXPECT_EQ(tile.GetAlphaSpeed(), 0.0f);
    // Adds one for each tile whose cell changed. A single moved tile is enough below, since a
    // shuffle may leave some where they were.
    moved += screen->GetBoard().GetTile(i).cell != tilesBefore[static_cast<size_t>(i)];
  }
  EXPECT_GT(moved, 0) << "shuffled";

  ClickWindow("ok");
  Frame(3);
  EXPECT_EQ(Find("okdialog"), nullptr);
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay) << "the notice solves nothing";
  EXPECT_FALSE(screen->IsSolved());
}

TEST_F(MahjongScreenTest, AllThirtyThreePairsSolveTheBoardWhichClosesTwoHundredThirtyTicksLaterAndClearsTheNumber) {
  frameMs = 100;
  ASSERT_NE(OpenToPlay(6), nullptr);
  // The whole way is worked out before the first click. It stays valid because each step on it has
  // a free pair, so no redeal moves the tiles: 66 tiles make 33 pairs.
  const Pairs way = FindWay(screen->GetBoard(), [](const C_MahjongBoard& board) { return board.GetTilesLeft() == 0; });
  ASSERT_EQ(way.size(), 33u);
  for (const auto& [a, b] : way) {
    ClickTile(a);
    ClickTile(b);
  }
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay) << "until the last pair has faded";
  int frames = 0;
  // The win waits for the last pair's fade; the bound of 60 frames makes a win that never comes
  // fail the check below instead of hanging.
  for (; frames < 60 && screen->GetState() != C_PuzzleFrame::kStateWon; ++frames) Frame();
  ASSERT_EQ(screen->GetState(), C_PuzzleFrame::kStateWon);
  EXPECT_TRUE(screen->IsSolved());
  EXPECT_FALSE(Find("mg_skipbutton")->HasFlags(TWindow::kEnabled));
  EXPECT_FALSE(Find("mg_helpbutton")->HasFlags(TWindow::kEnabled));
  int ticks = 0;
  // One frame is one tick, so this counts ticks from the win to the request to close. The limit of
  // 400 leaves room to report a wrong count.
  while (!screen->IsClosing() && ticks < 400) {
    Frame();
    ++ticks;
  }
  EXPECT_EQ(ticks, 230);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1) << "cleared as the close is asked for: the scene may step before the screen goes";
  // FramesUntilClosed sets screen to null, so from here on only progress may be read.
  ASSERT_TRUE(FramesUntilClosed(10));
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeNone);
}

TEST_F(MahjongScreenTest, AQuitClosesAtOnceAndKeepsTheNumber) {
  ASSERT_NE(OpenToPlay(7), nullptr);
  ASSERT_TRUE(stack.script->DoLuaString("SendGameMessage('quit')"));
  // Checked before any frame runs: the message changes the state by itself, and the frames after
  // it only take the screen away.
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateQuit);
  ASSERT_TRUE(FramesUntilClosed(5));
  EXPECT_EQ(progress->GetScenePuzzleIndex(), 7);
}

// The skip's result counts as solved: the board closes with the next tick,
// not after the win's 230, and the number is cleared; the visit is not
// finished as a mini-game.
TEST_F(MahjongScreenTest, TheSkipsResultClosesAtOnceWithTheNumberClearedAndTheVisitGoingOn) {
  ASSERT_NE(OpenToPlay(8), nullptr);
  ASSERT_TRUE(stack.script->DoLuaString("SendGameMessage('endoffailsuccess')"));
  // One tick is enough for the result to start the close; a win would hold the board for 230.
  Frame();
  EXPECT_TRUE(screen->IsClosing());
  EXPECT_FALSE(screen->IsSolved()) << "no win celebrated";
  EXPECT_EQ(progress->GetOutcome(), kOutcomeNone);
  ASSERT_TRUE(FramesUntilClosed(2));
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeNone);
}

// The bot clears each layout by clicks (redeals allowed), and the screen
// closes with the number cleared.
class MahjongBotTest : public MahjongScreenTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MahjongBotTest, TheBotClearsTheLayout) {
  const int32_t number = GetParam();
  frameMs = 100;
  // Opened without closing the help, as the bot does that itself through the dialog's button. Each
  // layout gets its own seed, 1006 for layout 6.
  ASSERT_NE(Open(number, 1000 + static_cast<uint32_t>(number)), nullptr);
  const PuzzlePointer pointer = Pointer();
  int steps = 0;
  // Screen() is looked up before each step because the screen pointer is not reset when the window
  // goes; using it after that would touch a deleted screen.
  for (; steps < 2000 && Screen(); ++steps) {
    // The result is ignored: while tiles fade or the win is shown there may be nothing to click,
    // and the frames must run on all the same.
    MahjongBotStep(*screen, pointer);
    Frame();
  }
  EXPECT_EQ(Screen(), nullptr) << "closed after " << steps << " steps";
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MahjongBotTest, ::testing::Values(6, 7, 8));

// Once its cover has gone, the skip button shows the result, and its OK
// closes the board at once, counted as solved.
TEST_F(MahjongScreenTest, TheSkipButtonOnceUncoveredSolvesAndClosesTheBoardWithItsOk) {
  ASSERT_NE(OpenToPlay(6), nullptr);
  TWindow* skip = Find("mg_skipbutton");
  ASSERT_NE(skip, nullptr);
  EXPECT_FALSE(skip->HasFlags(TWindow::kEnabled)) << "covered";
  // Updates the cover directly instead of running frames, at most 120 times, until it is hidden
  // and the button is enabled.
  for (int i = 0; i < 120 && !screen->GetSkipCover().IsHidden(); ++i)
    screen->SkipCover().Update(screen->GetTickCount(), screen->GetParent(), true);
  ASSERT_TRUE(skip->HasFlags(TWindow::kEnabled));
  ClickWindow("mg_skipbutton");
  ASSERT_NE(Find("okdialog"), nullptr);
  // Showing the result doesn't end play yet; that waits for its OK.
  EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
  const PuzzlePointer pointer = Pointer();
  // The result is now the top modal window, so the step takes the dialog branch and clicks "ok"
  // without looking at the tiles.
  ASSERT_TRUE(MahjongBotStep(*screen, pointer)) << "the bot reads the result and clicks its OK";
  ASSERT_TRUE(FramesUntilClosed(3)) << "the board goes with the OK, not 230 ticks later";
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
}

}  // namespace
