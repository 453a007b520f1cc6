// The colour flood on its real screen and table: the pond's shape and
// neighbours, the flood of a pick, picks while a move runs, the fifteenth move
// that wins, the loss with its failure dialog and new pond, and the stray
// close of a dialog that is not open.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "colorbot.h"
#include "core/base/random.h"
#include "core/platform/platformevent.h"
#include "core/script/script.h"
#include "core/widgets/text.h"
#include "game/minigames/colorlogic.h"
#include "minigametesting.h"
#include "support/joined.h"

namespace {

constexpr int32_t kStage = 17;  // mg_color
using Cells = std::set<std::pair<int32_t, int32_t>>;

// Cells whose pictures touch: centres one cell step apart, found from the
// drawn positions rather than the board's neighbour rule.
bool Touching(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
  const TPoint a = C_ColorBoard::CellPosition(c1, r1), b = C_ColorBoard::CellPosition(c2, r2);
  const double d = std::hypot(a.x - b.x, a.y - b.y);
  return d > 1 && d < 35;
}

// The flooded cells (colour 7-12).
Cells Flooded(const C_ColorBoard& board) {
  Cells cells;
  for (int32_t r = 0; r < C_ColorBoard::kRows; ++r)
    for (int32_t c = 0; c < C_ColorBoard::kColumns; ++c)
      if (board.GetColour(c, r) > C_ColorBoard::kFlooded) cells.insert({c, r});
  return cells;
}

// What picking the colour should flood: the region grown through touching
// plain cells of that colour.
Cells ExpectedFlood(const C_ColorBoard& board, int32_t colour) {
  Cells region = Flooded(board);
  std::vector<std::pair<int32_t, int32_t>> open(region.begin(), region.end());
  while (!open.empty()) {
    const auto [c, r] = open.back();
    open.pop_back();
    for (int32_t r2 = 0; r2 < C_ColorBoard::kRows; ++r2)
      for (int32_t c2 = 0; c2 < C_ColorBoard::kColumns; ++c2)
        if (board.GetColour(c2, r2) == colour && Touching(c, r, c2, r2) && region.insert({c2, r2}).second)
          open.push_back({c2, r2});
  }
  return region;
}

TEST(ColorBoard, ThePondHas121CellsInItsShapeAndMarksThroughTouchingCells) {
  TRandom random;
  random.Seed(7);
  C_ColorBoard board;
  board.Seed(random);
  const int32_t widths[C_ColorBoard::kRows] = {5, 8, 9, 10, 11, 12, 11, 12, 11, 10, 9, 8, 5};
  int32_t cells = 0;
  for (int32_t r = 0; r < C_ColorBoard::kRows; ++r) {
    int32_t inRow = 0;
    for (int32_t c = 0; c < C_ColorBoard::kColumns; ++c) {
      const int32_t colour = board.GetColour(c, r);
      if (colour == 0) continue;
      ++inRow;
      if (c == 5 && r == 6) {
        EXPECT_GE(colour, 7) << "the centre starts flooded";
        EXPECT_LE(colour, 12);
      } else {
        EXPECT_GE(colour, 1);
        EXPECT_LE(colour, 6);
      }
    }
    EXPECT_EQ(inRow, widths[r]) << "row " << r;
    cells += inRow;
  }
  EXPECT_EQ(cells, C_ColorBoard::kCellCount);
  EXPECT_EQ(board.GetColour(-1, 0), -1);
  EXPECT_EQ(board.GetColour(12, 0), -1);
  EXPECT_EQ(board.GetColour(0, 13), -1);

  // Every cell of one colour: the marking from any cell reaches exactly the
  // cells connected through touching pictures, and never a place without a cell.
  for (int32_t r = 0; r < C_ColorBoard::kRows; ++r)
    for (int32_t c = 0; c < C_ColorBoard::kColumns; ++c)
      if (board.GetColour(c, r) > 0) board.SetColour(c, r, 1);
  board.SetColour(5, 6, 7);
  board.ClearMarks();
  EXPECT_EQ(board.MarkRegion(5, 6, 7, 7), 1) << "the centre alone: no neighbour has its flooded colour";
  board.ClearMarks();
  EXPECT_EQ(board.MarkRegion(5, 6, 7, 1), C_ColorBoard::kCellCount);
  board.ClearMarks();
  for (const int32_t bad : {0, -1}) EXPECT_EQ(board.MarkRegion(5, 6, 7, bad), 0);
  EXPECT_EQ(board.MarkRegion(3, 0, 1, 1), C_ColorBoard::kCellCount - 1);
  EXPECT_EQ(board.MarkRegion(3, 0, 1, 1), 0) << "marked cells are not counted twice";
  // A ring of colour 2 around one cell of colour 3 in the middle of row 3:
  // the marking from the ring never reaches it, and one from it stays alone.
  board.ClearMarks();
  board.SetColour(5, 3, 3);
  int32_t ring = 0;
  for (int32_t r = 0; r < C_ColorBoard::kRows; ++r)
    for (int32_t c = 0; c < C_ColorBoard::kColumns; ++c)
      if (board.GetColour(c, r) > 0 && Touching(5, 3, c, r)) {
        board.SetColour(c, r, 2);
        ++ring;
      }
  EXPECT_EQ(ring, 6);
  EXPECT_EQ(board.MarkRegion(5, 3, 3, 3), 1);
  EXPECT_EQ(board.MarkRegion(5, 2, 2, 2), 6);
}

class ColorGame : public MiniGameTest {
 protected:
  C_MG_ColorLogic* Open(uint32_t seed) {
    stack.platform->GetRandom().Seed(seed);
    OpenStage(kStage, "scripts/mg_color.lua");
    game = FindGame<C_MG_ColorLogic>("mg_colorwindow");
    return game;
  }
  PuzzlePointer Pointer() {
    return {[this](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
            [this](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
            [this](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  }
  // One pick of the colour through its button, and frames until the move ends.
  bool Pick(int32_t colour) {
    TPoint at;
    if (!ColorButtonPoint(*game, colour - 1, at)) return false;
    stack.ClickAt(at);
    if (game->GetState() != C_MG_ColorLogic::kMGStateFlight) return false;
    return EndOfMove();
  }
  bool BotMove(ColorBotAim aim) {
    if (!ColorBotStep(*game, Pointer(), aim)) return false;
    return EndOfMove();
  }
  bool EndOfMove() {
    for (int n = 0; n < 300; ++n) {
      const int32_t state = game->GetState();
      if (state != C_MG_ColorLogic::kMGStateFlight && state != C_MG_ColorLogic::kMGStateFlood) return true;
      Frame();
    }
    return false;
  }
  std::string Counter() const {
    TWindow* window = Find("stepcounter");
    TText* text = window ? dynamic_cast<TText*>(window) : nullptr;
    return text ? text->GetLabel().CStr() : "";
  }
  void Send(const char* message) {
    const std::string code = Joined({"SendGameMessage('", message, "')"});
    EXPECT_TRUE(stack.script->DoLuaString(code.c_str()));
  }
  // How many moves the winning bot needs from this board (the pond is not changed).
  static int32_t MovesToWin(C_ColorBoard board) {
    for (int32_t moves = 1; moves <= 30; ++moves) {
      const int32_t colour = ColorBotChoice(board, ColorBotAim::kWin);
      board.ClearMarks();
      board.MarkRegion(5, 6, board.GetRegionColour(), colour);
      int32_t count = 0;
      for (int32_t r = 0; r < C_ColorBoard::kRows; ++r)
        for (int32_t c = 0; c < C_ColorBoard::kColumns; ++c)
          if (board.IsMarked(c, r)) {
            board.SetColour(c, r, colour + C_ColorBoard::kFlooded);
            ++count;
          }
      if (count == C_ColorBoard::kCellCount) return moves;
    }
    return 99;
  }

  C_MG_ColorLogic* game = nullptr;
};

TEST_F(ColorGame, APickFloodsTheCentresTouchingCellsOfItsColourAndOnlyInPlay) {
  ASSERT_NE(Open(3001), nullptr) << stack.ReadLog();
  ASSERT_EQ(game->GetButtons().size(), 6u);
  EXPECT_EQ(game->GetCellCount(), 121);
  EXPECT_EQ(game->GetCells().size(), 121u);
  EXPECT_EQ(Counter(), "15");
  EXPECT_EQ(Global("gMG_HelpBodyStringID"), "mg_help_colorizer_short");
  EXPECT_TRUE(stack.script->DoLuaString("OnButton(3)")) << "the script's button hook is there and does nothing";
  const C_ColorBoard& board = game->GetBoard();
  const int32_t own = board.GetRegionColour() - C_ColorBoard::kFlooded;
  int32_t sameAround = 0;
  for (const TPoint& n : C_ColorBoard::Neighbours(5, 6)) sameAround += board.GetColour(n.x, n.y) == own;
  ASSERT_GT(sameAround, 0) << "the seed should give the centre a neighbour of its own colour";
  EXPECT_EQ(Flooded(board), (Cells{{5, 6}})) << "the region starts as the centre alone";

  ASSERT_TRUE(ReachPlay(*game));
  // The region's own colour first: its touching cells of that colour join.
  Cells expected = ExpectedFlood(board, own);
  EXPECT_GT(expected.size(), 1u);
  ASSERT_TRUE(Pick(own));
  EXPECT_EQ(Flooded(board), expected);
  EXPECT_EQ(board.GetRegionColour(), own + C_ColorBoard::kFlooded);
  // The drawn cells follow the grid.
  for (const C_PictureEntity& cell : game->GetCells()) {
    const int32_t c = cell.GetId() % 12, r = cell.GetId() / 12;
    const bool flooded = expected.count({c, r}) != 0;
    EXPECT_EQ(std::string(cell.GetPicturePath().CStr()).find("_stroke") == std::string::npos, flooded) << c << "," << r;
  }
  EXPECT_EQ(game->GetStepsLeft(), 14);
  EXPECT_EQ(Counter(), "14");
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);

  // The same colour again costs a move and floods nothing more.
  ASSERT_TRUE(Pick(own));
  EXPECT_EQ(Flooded(board), expected);
  EXPECT_EQ(game->GetStepsLeft(), 13);

  // Another colour; a pick while its picture flies waits, pressed, and one
  // while the ripple spreads takes its place. It is not a move until the
  // first move ends, and then it plays at once.
  const int32_t other = own % 6 + 1, third = other % 6 + 1;
  expected = ExpectedFlood(board, other);
  TPoint at, second, waiting;
  ASSERT_TRUE(ColorButtonPoint(*game, other - 1, at));
  ASSERT_TRUE(ColorButtonPoint(*game, own - 1, second));
  ASSERT_TRUE(ColorButtonPoint(*game, third - 1, waiting));
  stack.ClickAt(at);
  ASSERT_EQ(game->GetState(), C_MG_ColorLogic::kMGStateFlight);
  EXPECT_FALSE(game->GetDecorations()[static_cast<size_t>(other - 1)].IsHidden()) << "its picture flies";
  stack.ClickAt(waiting);
  EXPECT_EQ(game->GetWaitingPick(), third - 1);
  EXPECT_EQ(game->GetFlightColor(), other);
  EXPECT_EQ(game->GetStepsLeft(), 12);
  // The waiting pick shows pressed, whatever the pointer does meanwhile.
  stack.Pointer(kEventMouseMove, TPoint(5, 5));
  for (size_t i = 0; i < game->GetButtons().size(); ++i)
    EXPECT_EQ(game->GetButtons()[i].GetState(),
              static_cast<int32_t>(i) == third - 1 ? C_ButtonEntity::kClicked : C_ButtonEntity::kNormal);
  for (int n = 0; n < 200 && game->GetState() == C_MG_ColorLogic::kMGStateFlight; ++n) Frame();
  ASSERT_EQ(game->GetState(), C_MG_ColorLogic::kMGStateFlood);
  EXPECT_TRUE(game->GetDecorations()[static_cast<size_t>(other - 1)].IsHidden());
  EXPECT_FALSE(game->GetRipple().IsHidden());
  stack.ClickAt(second);
  EXPECT_EQ(game->GetWaitingPick(), own - 1) << "the last pick waits";
  EXPECT_EQ(game->GetButtons()[static_cast<size_t>(third - 1)].GetState(), C_ButtonEntity::kNormal);
  EXPECT_EQ(game->GetButtons()[static_cast<size_t>(own - 1)].GetState(), C_ButtonEntity::kClicked);
  EXPECT_EQ(game->GetStepsLeft(), 12);
  for (int n = 0; n < 200 && game->GetStepsLeft() == 12; ++n) Frame();
  EXPECT_EQ(Flooded(board), expected) << "the first move flooded first";
  EXPECT_TRUE(game->GetRipple().IsHidden());
  EXPECT_EQ(game->GetRipple().GetScale(), 1.0f);
  ASSERT_EQ(game->GetState(), C_MG_ColorLogic::kMGStateFlight) << "the waiting pick plays as the move ends";
  EXPECT_EQ(game->GetFlightColor(), own);
  EXPECT_EQ(game->GetStepsLeft(), 11);
  EXPECT_EQ(Counter(), "11");
  EXPECT_EQ(game->GetWaitingPick(), -1);
  for (const C_ButtonEntity& button : game->GetButtons()) EXPECT_EQ(button.GetState(), C_ButtonEntity::kNormal);
  expected = ExpectedFlood(board, own);
  ASSERT_TRUE(EndOfMove());
  EXPECT_EQ(Flooded(board), expected);
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);

  // A stray close of a failure dialog that is not open changes nothing.
  Send("endoffailsuccess");
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  EXPECT_EQ(game->GetStepsLeft(), 11);
  EXPECT_EQ(Flooded(board), expected);
  EXPECT_FALSE(game->IsLeaving());
}

// The ripple of a move spreads as long at 45 and at 40 frames a second as at
// 60: the pond steps once a sixtieth of a second, the part each frame leaves
// over carried to the next. (The picture's flight before it steps on its own
// clock, every 20 ms at the most.)
TEST_F(ColorGame, TheRippleSpreadsAsLongAtAnyFrameRate) {
  ASSERT_NE(Open(3001), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  const int32_t own = game->GetBoard().GetRegionColour() - C_ColorBoard::kFlooded;
  std::vector<uint32_t> lasted;
  const uint32_t rates[] = {60, 45, 40};
  for (uint32_t fps : rates) {
    SCOPED_TRACE(fps);
    TPoint at;
    ASSERT_TRUE(ColorButtonPoint(*game, own - 1, at));
    stack.ClickAt(at);
    ASSERT_EQ(game->GetState(), C_MG_ColorLogic::kMGStateFlight);
    // The frames' lengths as a clock of whole milliseconds gives them.
    uint32_t frame = 0, flooding = 0;
    while ((game->GetState() == C_MG_ColorLogic::kMGStateFlight || game->GetState() == C_MG_ColorLogic::kMGStateFlood) &&
           frame < 1000) {
      const uint32_t length = (frame + 1) * 1000 / fps - frame * 1000 / fps;
      const bool wasFlooding = game->GetState() == C_MG_ColorLogic::kMGStateFlood;
      stack.Frame(length, 0xFF000000);
      if (wasFlooding) flooding += length;
      ++frame;
    }
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
    ASSERT_GT(flooding, 0u);
    lasted.push_back(flooding);
  }
  for (size_t i = 1; i < lasted.size(); ++i)
    EXPECT_NEAR(static_cast<int>(lasted[i]), static_cast<int>(lasted[0]), static_cast<int>(1000 / rates[i] + 1))
        << rates[i] << " frames a second against 60";
}

TEST_F(ColorGame, TheFifteenthMoveThatCoversThePondWinsAndTheResultEndsTheStage) {
  ASSERT_NE(Open(3001), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // Moves that flood little first (the region's own colour), until the
  // bot needs exactly the moves left: its last move is the fifteenth.
  for (int32_t left = C_MG_ColorLogic::kMoves; left > 0; --left) {
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStatePlay) << left << " moves left";
    const int32_t needed = MovesToWin(game->GetBoard());
    ASSERT_LE(needed, left) << "the seed should give a pond the bot floods in time";
    ASSERT_TRUE(ColorBotStep(*game, Pointer(), needed < left ? ColorBotAim::kLose : ColorBotAim::kWin));
    if (left == 1) {
      // A pick during the last move has no move to wait for.
      TPoint at;
      ASSERT_TRUE(ColorButtonPoint(*game, 0, at));
      stack.ClickAt(at);
      EXPECT_EQ(game->GetWaitingPick(), -1);
      EXPECT_EQ(game->GetButtons()[0].GetState(), C_ButtonEntity::kNormal);
    }
    ASSERT_TRUE(EndOfMove());
  }
  EXPECT_EQ(game->GetStepsLeft(), 0);
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_EQ(Flooded(game->GetBoard()).size(), 121u);
  EXPECT_FALSE(game->GetWinPicture().IsHidden());
  EXPECT_FALSE(ButtonEnabled("mg_menubutton"));
  EXPECT_FALSE(ColorBotStep(*game, Pointer())) << "nothing left to pick";

  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 260));
  EXPECT_EQ(Global("gFailSuccesStringID"), "mg_succes_colorizer");
  EXPECT_GT(game->GetWinPicture().GetAlpha(), 0.9f);
  ASSERT_TRUE(ColorBotStep(*game, Pointer())) << "the bot closes the result";
  EXPECT_GT(FramesUntilGone("mg_colorwindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  EXPECT_EQ(Global("OnButton"), "nil") << "the hooks went with the screen";
  EXPECT_EQ(Global("SendGameMessage"), "nil");
}

// A pick made while the winning move's picture flies waits like any other
// (the pond is not covered yet), but once the move covers the pond there is
// nothing to play it on: it is dropped, and no move starts on the won pond.
TEST_F(ColorGame, APickDuringTheWinningMovesFlightIsDroppedOnceThePondIsCovered) {
  ASSERT_NE(Open(3001), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  for (int n = 0; n < C_MG_ColorLogic::kMoves && MovesToWin(game->GetBoard()) > 1; ++n)
    ASSERT_TRUE(BotMove(ColorBotAim::kWin));
  ASSERT_EQ(MovesToWin(game->GetBoard()), 1);
  ASSERT_GT(game->GetStepsLeft(), 1) << "the seed should win before the last move";
  ASSERT_TRUE(ColorBotStep(*game, Pointer(), ColorBotAim::kWin));
  ASSERT_EQ(game->GetState(), C_MG_ColorLogic::kMGStateFlight);
  const int32_t left = game->GetStepsLeft();
  TPoint at;
  ASSERT_TRUE(ColorButtonPoint(*game, game->GetFlightButton() == 0 ? 1 : 0, at));
  stack.ClickAt(at);
  ASSERT_GE(game->GetWaitingPick(), 0) << "the pick waits for the move";
  ASSERT_TRUE(EndOfMove());
  EXPECT_TRUE(game->IsSolved());
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_EQ(game->GetStepsLeft(), left) << "no move after the winning one";
  EXPECT_EQ(game->GetWaitingPick(), -1);
  for (const C_ButtonEntity& button : game->GetButtons()) EXPECT_EQ(button.GetState(), C_ButtonEntity::kNormal);
  for (int n = 0; n < 60; ++n) Frame();
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_EQ(game->GetStepsLeft(), left);
}

TEST_F(ColorGame, AFifteenthMoveShortOfThePondLosesAndTheFailureDialogDealsANewPond) {
  ASSERT_NE(Open(3001), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // The region's own colour: its first pick takes the touching cells of
  // that colour, and then it never grows again.
  const C_ColorBoard start = game->GetBoard();
  const Cells afterFirst = ExpectedFlood(start, start.GetRegionColour() - C_ColorBoard::kFlooded);
  for (int32_t i = 0; i < C_MG_ColorLogic::kMoves; ++i) {
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStatePlay) << "move " << i;
    ASSERT_TRUE(BotMove(ColorBotAim::kLose));
  }
  const int32_t lastPick = game->GetFlightButton();
  ASSERT_EQ(game->GetButtons()[static_cast<size_t>(lastPick)].GetState(), C_ButtonEntity::kOver)
      << "the last pick is still under the pointer";
  EXPECT_EQ(Flooded(game->GetBoard()), afterFirst);
  EXPECT_EQ(Counter(), "0");
  ASSERT_EQ(game->GetState(), C_MG_ColorLogic::kMGStateLost);
  EXPECT_TRUE(game->GetDecorations()[0].IsHidden());
  // Lost, the dialog not open yet: its close is stray.
  Send("endoffailsuccess");
  EXPECT_EQ(game->GetState(), C_MG_ColorLogic::kMGStateLost);
  EXPECT_EQ(game->GetStepsLeft(), 0);
  int updates = 0;
  while (game->GetState() == C_MG_ColorLogic::kMGStateLost && updates < 40) {
    Frame();
    ++updates;
  }
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateFailDialog);
  EXPECT_LE(updates, 20) << "at the next multiple of 20 updates";
  EXPECT_EQ(game->GetTickCount() % 20, 0);
  ASSERT_NE(Find("failsuccessdialog"), nullptr);
  EXPECT_EQ(Global("gFailSuccesStringID"), "mg_fail_colorizer");

  // Its close: a new pond, fifteen moves, the short help again.
  std::vector<int32_t> oldColours;
  for (int32_t r = 0; r < 13; ++r)
    for (int32_t c = 0; c < 12; ++c) oldColours.push_back(game->GetBoard().GetColour(c, r));
  ASSERT_TRUE(ColorBotStep(*game, Pointer(), ColorBotAim::kLose)) << "the bot closes the failure";
  EXPECT_FALSE(game->IsLeaving());
  EXPECT_EQ(progress->GetOutcome(), kOutcomeNone);
  EXPECT_EQ(game->GetStepsLeft(), 15);
  EXPECT_EQ(Counter(), "15");
  EXPECT_EQ(game->GetCells().size(), 121u);
  EXPECT_EQ(Flooded(game->GetBoard()).size(), 1u);
  std::vector<int32_t> newColours;
  for (int32_t r = 0; r < 13; ++r)
    for (int32_t c = 0; c < 12; ++c) newColours.push_back(game->GetBoard().GetColour(c, r));
  EXPECT_NE(newColours, oldColours);
  EXPECT_EQ(Global("gMG_HelpBodyStringID"), "mg_help_colorizer_short");
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateHelp, 5));
  EXPECT_NE(Find("mghelpdialog"), nullptr);
  ASSERT_TRUE(ColorBotStep(*game, Pointer()));
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 5));
  EXPECT_TRUE(game->GetWinPicture().IsHidden());
  // Every button in its normal look, the last round's pick included, before
  // the pointer has moved on the board.
  for (const C_ButtonEntity& button : game->GetButtons()) EXPECT_EQ(button.GetState(), C_ButtonEntity::kNormal);
  // The new pond plays on: one move floods what it should.
  const Cells expected = ExpectedFlood(game->GetBoard(), ColorBotChoice(game->GetBoard(), ColorBotAim::kWin));
  ASSERT_TRUE(BotMove(ColorBotAim::kWin));
  EXPECT_EQ(Flooded(game->GetBoard()), expected);
  EXPECT_EQ(game->GetStepsLeft(), 14);
}

}  // namespace
