// The pathfinder screen on its real table and pictures: the board it opens
// with, turns through the pointer, the lit and hovered faces, a rolling pearl
// frozen and resumed across help and pause, the win once every pearl is home,
// and the bot that plays it to the outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/platform/platformevent.h"
#include "core/render/texture.h"
#include "core/script/script.h"
#include "game/content/tables.h"
#include "game/minigames/pathfinderlogic.h"
#include "minigametesting.h"
#include "pathfinderbot.h"

namespace {

constexpr int32_t kStage = 51;  // mg_pathfinder
using Game = C_MG_PathfinderLogic;

// Adds the board's own steps to the mini-game fixture. A test calls Open first, because helpers
// such as LitTiles and CompleteWay use game, and then gets the screen into play, since clicks
// before that turn nothing.
class PathfinderTest : public MiniGameTest {
 protected:
  // The loader is drained so that the pictures are there before a test compares them. The result
  // is null when the window is missing or of another type, and the tests assert on that.
  Game* Open() {
    OpenStage(kStage, "scripts/mg_pathfinder.lua");
    stack.DrainLoader();
    game = FindGame<Game>("mg_pathfinderwindow");
    return game;
  }
  // Board calls take the row first, points take x first, so the order swaps here. Row 7, column 11
  // gives the pixel (624, 454).
  static TPoint CellPoint(int32_t row, int32_t column) {
    const TVec2 c = C_PathfinderBoard::CellCentre(row, column);
    return TPoint(static_cast<int32_t>(c.x), static_cast<int32_t>(c.y));
  }
  // The pointer is moved before the press, so the tile has already seen it arrive when the click
  // comes.
  void ClickCell(int32_t row, int32_t column) {
    const TPoint at = CellPoint(row, column);
    stack.Pointer(kEventMouseMove, at);
    stack.ClickAt(at);
  }
  // The message is put between single quotes in a Lua call, so it must not contain one itself.
  void Send(const char* message) {
    stack.script->DoLuaString((std::string("SendGameMessage('") + message + "')").c_str());
  }
  // A lit tile is one whose button holds the clicked state; each comparison that is true adds 1.
  int32_t LitTiles() const {
    int32_t lit = 0;
    for (int32_t r = 0; r < kPathfinderRows; ++r)
      for (int32_t c = 0; c < kPathfinderColumns; ++c) lit += game->GetTile(r, c).GetState() == C_ButtonEntity::kClicked;
    return lit;
  }
  // A pearl is disabled once it has arrived at its place, so the disabled ones are those at home.
  int32_t PearlsHome() const {
    int32_t home = 0;
    for (const C_PictureStaticEntity& pearl : game->GetPearls()) home += pearl.IsDisabled();
    return home;
  }
  // Turns the tiles of the cheapest way of the column until its pearl rolls.
  void CompleteWay(int32_t column) {
    // The plan gives each tile's wanted type, not a number of clicks, so a tile is clicked until
    // the board shows that type. The state is tested before every click because a turn can start
    // the roll with planned turns still left. A failed assertion leaves only this helper, not the
    // test that called it.
    std::vector<PathfinderTurn> way;
    ASSERT_TRUE(PlanPathfinderWay(game->GetBoard(), column, way));
    for (const PathfinderTurn& turn : way)
      while (game->GetState() == C_MiniGame::kMGStatePlay && game->GetBoard().GetType(turn.row, turn.column) != turn.type)
        ClickCell(turn.row, turn.column);
    ASSERT_EQ(game->GetState(), Game::kStateRolling);
    ASSERT_GE(game->GetBoard().GetPath(column).step, 0);
  }
  // Bot steps with a frame after each, until the condition holds; false after the limit.
  bool PlayUntil(const std::function<bool()>& done, int limit) {
    // The bot's answer is ignored on purpose: a step with nothing to do must still let a frame
    // pass, or a rolling pearl would never arrive. The condition is tested once more after the
    // last frame.
    for (int n = 0; n < limit; ++n) {
      if (done()) return true;
      PathfinderBotStep(*game, pointer);
      Frame();
    }
    return done();
  }

  // Set by Open and valid only while that window exists. Once the screen has closed, the tests
  // leave it alone until Open is called again.
  Game* game = nullptr;
  // The three actions are given in the order press, move, release. They capture the fixture and
  // reach the stack when called.
  PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
};

// Checks every tile and pearl against the tables, then turns one tile, skips the game and opens it
// again to see that the turn is gone.
TEST_F(PathfinderTest, TheBoardOpensFromTheLayoutUnlitAndEveryVisitStartsFromIt) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  const std::shared_ptr<TTexture> straight = TTexture::Get(kPathfinderStraightPicture);
  const std::shared_ptr<TTexture> turn = TTexture::Get(kPathfinderTurnPicture);
  ASSERT_TRUE(straight && turn);
  EXPECT_EQ(straight->GetWidth(), kPathfinderTileSize);
  for (int32_t r = 0; r < kPathfinderRows; ++r)
    for (int32_t c = 0; c < kPathfinderColumns; ++c) {
      // Below zero marks an empty cell, 0 to 3 are straight tiles and 4 to 7 turns. The lowest two
      // bits count the quarter turns of the picture: type 6 is the turn picture rotated by 6 & 3 =
      // 2 quarters, half a circle.
      const int32_t type = gPathfinderLayout[r][c];
      const C_MCGButtonEntity& tile = game->GetTile(r, c);
      EXPECT_EQ(game->GetBoard().GetType(r, c), type);
      EXPECT_EQ(tile.IsHidden(), type < 0) << r << "," << c;
      EXPECT_EQ(tile.GetPosition(), C_PathfinderBoard::CellCentre(r, c));
      EXPECT_EQ(tile.GetState(), C_ButtonEntity::kNormal) << "nothing is lit before the first turn";
      // An empty cell still has a hidden, unlit tile at its centre, but its picture and rotation
      // say nothing.
      if (type < 0) continue;
      EXPECT_EQ(tile.GetPicture(), type < 4 ? straight : turn);
      EXPECT_FLOAT_EQ(tile.GetRotation(), static_cast<float>(type & 3) * 3.1415927f / 2);
    }
  ASSERT_EQ(game->GetPearls().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    const C_PictureStaticEntity& pearl = game->GetPearls()[i];
    const SceneElement& row = gMGElements_pathfinder[i];
    EXPECT_EQ(pearl.GetTag(), row.id);
    EXPECT_EQ(pearl.GetPosition(), TVec2(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y)));
    EXPECT_EQ(pearl.GetEndPosition(), TVec2(static_cast<float>(row.endPos.x), static_cast<float>(row.endPos.y)));
    EXPECT_EQ(pearl.GetPictureWidth(), kPathfinderPearlSize);
  }
  // The rim is raised above the game window; the cover comes over both. The
  // topmost window leads the list.
  std::vector<std::string> order;
  // A smaller index means nearer to the top, so the expected order is cover, rim, game window,
  // background.
  for (TWindow* child : game->GetParent()->GetChildren()) order.push_back(child->GetName().CStr());
  const auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  EXPECT_LT(at(kPathfinderMaskWindow), at("mg_pathfinderwindow"));
  EXPECT_LT(at("fadebg"), at(kPathfinderMaskWindow));
  EXPECT_GT(at("mg_pathfinder_bg"), at("mg_pathfinderwindow"));

  // The game is still before its help here, so the click must leave type 1 as it is; the same
  // click in play gives type 2 below.
  ClickCell(0, 3);
  EXPECT_EQ(game->GetBoard().GetType(0, 3), 1) << "no turn before play";
  ASSERT_TRUE(ReachPlay(*game));
  Frame(20);
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  EXPECT_EQ(game->GetPearls()[0].GetPosition(), TVec2(298, 110)) << "nothing rolls before the first turn";

  ClickCell(0, 3);
  EXPECT_EQ(game->GetBoard().GetType(0, 3), 2);
  const int32_t pearls = progress->GetBigPearlCount();
  Send("skip");
  ASSERT_GT(FramesUntilGone("mg_pathfinderwindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  EXPECT_EQ(progress->GetBigPearlCount(), pearls + 1) << "a skip gives a big pearl";
  // The first visit is finished in the progress before the same stage is opened a second time.
  progress->FinishStage(kOutcomeNone);
  Frame(2);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(game->GetBoard().GetType(0, 3), 1) << "the board is built again at Init";
  EXPECT_FLOAT_EQ(game->GetTile(0, 3).GetRotation(), 3.1415927f / 2);
}

TEST_F(PathfinderTest, FourClicksTurnATileBackToItsTypeAndPictureWithinItsFamily) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // These points are written column first: TPoint(6, 7) is row 7, column 6.
  for (const TPoint cell : {TPoint(3, 0), TPoint(4, 0), TPoint(6, 7)}) {
    const int32_t row = cell.y, column = cell.x;
    const int32_t start = game->GetBoard().GetType(row, column);
    const std::shared_ptr<TTexture> picture = game->GetTile(row, column).GetPicture();
    const float rotation = game->GetTile(row, column).GetRotation();
    for (int n = 1; n <= 4; ++n) {
      ClickCell(row, column);
      // A completed way would start a roll in the middle of the count, so the cells are ones where
      // no turn completes one.
      ASSERT_EQ(game->GetState(), C_MiniGame::kMGStatePlay) << "no way completes on these cells";
      const int32_t type = game->GetBoard().GetType(row, column);
      EXPECT_EQ(type < 4, start < 4) << "turn " << n;
      // Bit 4 is the family and stays, while the lower two bits count on and wrap. A start of 6
      // would go through 7, 4 and 5 and back to 6.
      EXPECT_EQ(type, (start & 4) | ((start + n) & 3)) << "turn " << n;
      EXPECT_EQ(game->GetTile(row, column).GetPicture(), picture);
      EXPECT_FLOAT_EQ(game->GetTile(row, column).GetRotation(), static_cast<float>(type & 3) * 3.1415927f / 2);
    }
    EXPECT_EQ(game->GetBoard().GetType(row, column), start);
    EXPECT_EQ(game->GetTile(row, column).GetRotation(), rotation);
  }
  // Outside the board nothing turns; an empty cell turns nothing that shows.
  ClickCell(0, 0);
  EXPECT_EQ(game->GetBoard().GetType(0, 0), -1);
  EXPECT_TRUE(game->GetTile(0, 0).IsHidden());
  // Both points lie one pixel off the board: its first column starts at x 153 and its last row
  // ends at y 474.
  stack.ClickAt(TPoint(152, 200));
  stack.ClickAt(TPoint(300, 475));
  for (int32_t r = 0; r < kPathfinderRows; ++r)
    for (int32_t c = 0; c < kPathfinderColumns; ++c) EXPECT_EQ(game->GetBoard().GetType(r, c), gPathfinderLayout[r][c]);
}

// Follows one pearl from the top of column 3 to its place, interrupting the roll by help and pause
// and the final curve by pause, then checks the tiles' faces.
TEST_F(PathfinderTest, ARollingPearlFreezesAcrossHelpAndPauseAndItsWayStaysLitWithItsFreeFace) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  CompleteWay(3);
  // Copied, because the way's cells are still compared after the pearl is home.
  const std::vector<TPoint> cells = game->GetBoard().GetPath(3).cells;
  // With the same number of lit tiles as cells, and each cell found lit below, nothing outside the
  // way is lit.
  EXPECT_EQ(LitTiles(), static_cast<int32_t>(cells.size()));
  for (const TPoint& cell : cells) {
    const C_MCGButtonEntity& tile = game->GetTile(cell.y, cell.x);
    EXPECT_EQ(tile.GetState(), C_ButtonEntity::kClicked);
    EXPECT_EQ(tile.GetClickPicture(), TTexture::Get(PictureVariant(tile.GetPicturePath().CStr(), kPathfinderFreeEnding).c_str()));
  }
  stack.Pointer(kEventMouseMove, CellPoint(7, 11));
  EXPECT_NE(game->GetTile(7, 11).GetState(), C_ButtonEntity::kOver) << "no hover while a pearl rolls";
  const C_PictureStaticEntity& pearl = *game->PearlOfColumn(3);
  // Some frames of rolling put the pearl between its start and its end, so that standing still can
  // be told from not having started.
  Frame(30);
  ASSERT_EQ(game->GetState(), Game::kStateRolling);
  ASSERT_NE(pearl.GetPosition(), TVec2(298, 110)) << "the pearl rolls";

  // Opened by the game itself the help and the pause hold the roll alike.
  for (const auto& [open, close, held] : {std::tuple{"startofhelp", "endofhelp", C_MiniGame::kMGStateHelp},
                                          std::tuple{"startofpause", "endofpause", C_MiniGame::kMGStatePause}}) {
    // Position and step are both kept, since the hold has to stop the movement on the screen and
    // the progress along the way.
    const TVec2 before = pearl.GetPosition();
    const int32_t step = game->GetBoard().GetPath(3).step;
    Send(open);
    EXPECT_EQ(game->GetState(), held) << open;
    EXPECT_TRUE(pearl.IsFrozen()) << open;
    Frame(40);
    EXPECT_EQ(pearl.GetPosition(), before) << open << ": the pearl stands still";
    EXPECT_EQ(game->GetBoard().GetPath(3).step, step) << open;
    Send(close);
    // The roll may need a few frames to come back after the closing message, so up to three are
    // allowed.
    ASSERT_TRUE(FramesUntilState(*game, Game::kStateRolling, 3)) << close << ": the roll resumes";
    EXPECT_FALSE(pearl.IsFrozen()) << close;
    Frame(4);
    EXPECT_NE(pearl.GetPosition(), before) << close << ": and goes on";
    // The step may still be equal, as four frames need not carry the pearl into the next tile.
    EXPECT_GE(game->GetBoard().GetPath(3).step, step) << close;
  }

  // The curve to its place holds as well.
  ASSERT_TRUE(FramesUntilState(*game, Game::kStateArriving, 1500));
  // Lets the curve get under way before the pause is sent.
  Frame(6);
  const TVec2 before = pearl.GetPosition();
  Send("startofpause");
  Frame(40);
  EXPECT_EQ(pearl.GetPosition(), before);
  Send("endofpause");
  // The state before the pause is restored, not play, or the pearl would be left short of its
  // place.
  EXPECT_EQ(game->GetState(), Game::kStateArriving);
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 400));
  EXPECT_TRUE(pearl.IsDisabled());
  EXPECT_EQ(pearl.GetPosition(), pearl.GetEndPosition()) << "home at its place below the board";
  EXPECT_EQ(PearlsHome(), 1);

  // Back in play the way stays lit until the next turn, and only unlit tiles
  // take the hover face.
  const TPoint litCell = cells.back();
  // A complete way ends in the bottom row, so another column of row 7 is picked: 11, or 10 when
  // the way itself ends in 11. The assertion after it makes sure that the tile is not part of the
  // way.
  const TPoint unlit(litCell.x == 11 ? 10 : 11, 7);
  ASSERT_NE(game->GetTile(unlit.y, unlit.x).GetState(), C_ButtonEntity::kClicked);
  stack.Pointer(kEventMouseMove, CellPoint(litCell.y, litCell.x));
  EXPECT_EQ(game->GetTile(litCell.y, litCell.x).GetState(), C_ButtonEntity::kClicked) << "a lit tile keeps its face";
  stack.Pointer(kEventMouseMove, CellPoint(unlit.y, unlit.x));
  EXPECT_EQ(game->GetTile(unlit.y, unlit.x).GetState(), C_ButtonEntity::kOver);
  EXPECT_EQ(game->GetTile(unlit.y, unlit.x).GetOverPicture(),
            TTexture::Get(PictureVariant(game->GetTile(unlit.y, unlit.x).GetPicturePath().CStr(), kOverEnding).c_str()));
  // A point far off the board takes the hover away again.
  stack.Pointer(kEventMouseMove, TPoint(20, 20));
  EXPECT_EQ(game->GetTile(unlit.y, unlit.x).GetState(), C_ButtonEntity::kNormal);
  EXPECT_EQ(LitTiles(), static_cast<int32_t>(cells.size()));
}

// Lets the bot play the whole game, stopping at five pearls to show that the game is not yet won,
// and then follows the win up to the closed window.
TEST_F(PathfinderTest, TheBotBringsThePearlsHomeAndOnlyTheLastOneWins) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  // The bot closes the first help itself.
  ASSERT_TRUE(PlayUntil([&] { return PearlsHome() == 5 && game->GetState() == C_MiniGame::kMGStatePlay; }, 6000))
      << "state " << game->GetState() << ", " << PearlsHome() << " home";
  EXPECT_FALSE(game->AreAllPearlsHome());
  EXPECT_TRUE(ButtonEnabled("mg_helpbutton"));
  // Counted before the last pearl rolls, so the gain of one at the end covers everything from the
  // win to the closed result.
  const int32_t pearls = progress->GetBigPearlCount();

  ASSERT_TRUE(PlayUntil([&] { return game->GetState() == C_MiniGame::kMGStateWon; }, 2000));
  EXPECT_TRUE(game->AreAllPearlsHome());
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
  EXPECT_FALSE(PathfinderBotStep(*game, pointer)) << "nothing to do once won";
  for (const C_PictureStaticEntity& pearl : game->GetPearls()) EXPECT_EQ(pearl.GetPosition(), pearl.GetEndPosition());
  // The tiles fade over 25 draws; the win's own frame drew once already.
  int draws = static_cast<int>((1 - game->GetTile(7, 0).GetAlpha()) / 0.04f + 0.5f);
  // Each draw takes 0.04 off the alpha. After the win's own frame it is 0.96, which counts as one
  // draw, and 24 more bring it to zero. The small threshold allows for rounding, and the limit of
  // 40 ends the loop if the fade stops.
  while (game->GetTile(7, 0).GetAlpha() > 0.01f && draws < 40) {
    Frame();
    ++draws;
  }
  EXPECT_EQ(draws, 25);
  // The limit of 300 frames leaves room for the 250 updates checked next.
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 300));
  EXPECT_EQ(game->GetTickCount(), 250) << "the result opens 250 updates after the win";
  EXPECT_EQ(Global("gFailSuccesStringID"), "mg_succes_wayfinder");
  ASSERT_TRUE(PathfinderBotStep(*game, pointer)) << "the bot closes the result";
  ASSERT_GT(FramesUntilGone("mg_pathfinderwindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  EXPECT_EQ(progress->GetBigPearlCount(), pearls + 1) << "the result's close gives a big pearl";
}

}  // namespace
