// The thread-beads screen on its real table and pictures: the board filling
// from the spawn row, chains dragged through the pointer, what they award
// and sweep, the settle and refill, a board without a move dealt anew, the
// win once the board has settled, and the bot that threads to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/windows/screen.h"
#include "core/platform/platformevent.h"
#include "core/script/script.h"
#include "core/sprites/sprite.h"
#include "game/content/tables.h"
#include "game/minigames/threadbeadslogic.h"
#include "minigametesting.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"
#include "threadbeadsbot.h"

namespace {

constexpr int32_t kStage = 63;  // mg_threadbeads
using Game = C_MG_ThreadbeadsLogic;
using Board = C_ThreadbeadsBoard;
constexpr int32_t J = kThreadbeadsJoker;
constexpr int32_t K = 6;  // the kind the laid boards thread; the filling never uses it

// The real game, with the sounds it plays written down.
class C_ThreadbeadsProbe : public C_MG_ThreadbeadsLogic {
 public:
  // Has the form RegisterWindowType expects, so the window system can make the probe by type name.
  static TWindow* Create() { return new C_ThreadbeadsProbe; }
  // The name is noted before the real call, so the list keeps the order in which the game asks for
  // its sounds.
  void PlaySound(const TString& name, bool loop) override {
    sounds.push_back(name.CStr());
    C_MG_ThreadbeadsLogic::PlaySound(name, loop);
  }
  std::vector<std::string> sounds;
};

// One bead for Lay to put down. Rows run from 1, since Lay leaves the spawn row (row 0) empty and
// would pass over an entry there; of two entries for one cell the later wins.
struct Placed {
  int32_t column, row, kind;
};

// Opens the stage and offers the steps the tests share. Tests of chains swap the dealt board for
// one from Lay, because only with known beads can the number threaded, swept and left be told
// beforehand.
class ThreadbeadsTest : public MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    // Must come before Open, which looks the window up as a probe and relies on it having been
    // built by this function.
    stack.manager->RegisterWindowType("MG_ThreadbeadsWindow", C_ThreadbeadsProbe::Create);
  }
  // Gives null when the window is not found, so each test checks the result before it goes on; the
  // pointer is also kept for the other helpers.
  C_ThreadbeadsProbe* Open() {
    OpenStage(kStage, "scripts/mg_threadbeads.lua");
    stack.DrainLoader();
    game = FindGame<C_ThreadbeadsProbe>("mg_threadbeadswindow");
    return game;
  }
  // Through the help into the settling, and on until the board has settled.
  bool ToPlay() {
    // The help closes into the settling, not into play, so the settling is what ReachPlay has to
    // wait for. False without a game or when the board is not at rest within 400 frames.
    if (!game || !ReachPlay(*game, Game::kStateSettle)) return false;
    return FramesUntilState(*game, Game::kMGStatePlay, 400);
  }
  // A settled board of the pieces placed over a filling in which no shape
  // fits; with a spare move (three of kind 0 in row 1, columns 0-2) unless
  // asked not to, so that the board still has a move after a chain elsewhere.
  void Lay(const std::vector<Placed>& placed, bool spare = true) {
    game->RemoveAllBeads();
    for (int32_t c = 0; c < Board::kColumns; ++c)
      for (int32_t r = 1; r < Board::kRows; ++r) {
        // The filling uses the kinds 1, 2, 3, 4 and 7 only: column 3, row 1 gives 6 % 5 = 1, and
        // column 2, row 1 gives 0, which becomes 7. One step right changes the sum by 1, one down
        // by 3, the diagonals by 4 and 2; none is a multiple of 5, so no two neighbours share a
        // kind.
        int32_t kind = (c + 3 * r) % 5 == 0 ? 7 : (c + 3 * r) % 5;
        // Set before the placed beads are looked through, so a bead placed in one of these three
        // cells takes it and breaks the spare move.
        if (spare && r == 1 && c < 3) kind = 0;
        for (const Placed& p : placed)
          if (p.column == c && p.row == r) kind = p.kind;
        game->PlaceBead(c, r, kind);
      }
    // Lists of expected sounds thus begin at the laid board, free of what the dealing or an
    // earlier chain played.
    game->sounds.clear();
  }
  static TPoint Middle(const TPoint& cell) {
    const TVec2 at = Board::BeadPosition(cell.x, cell.y);
    return TPoint(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
  }
  // Leaves the button down, so a test can look at the held chain and its ropes before letting go.
  // The first cell is hovered before the press and moved over again after it; the list must not be
  // empty.
  void Press(std::initializer_list<TPoint> cells) {
    stack.Pointer(kEventMouseMove, Middle(*cells.begin()));
    stack.Pointer(kEventMouseDown, Middle(*cells.begin()));
    for (const TPoint& cell : cells) stack.Pointer(kEventMouseMove, Middle(cell));
  }
  void Drag(std::initializer_list<TPoint> cells) {
    Press(cells);
    stack.Pointer(kEventMouseUp, Middle(*(cells.end() - 1)));
  }
  // A bead carries its kind as its group; for the string slots below the group is the place on the
  // string instead.
  int32_t CountKind(int32_t kind) const {
    return static_cast<int32_t>(std::count_if(game->GetBeads().begin(), game->GetBeads().end(),
                                              [kind](const C_ButtonEntity& b) { return b.GetGroup() == kind; }));
  }
  // The places shown on the kind's string.
  std::vector<int32_t> ShownPlaces(int32_t kind) const {
    std::vector<int32_t> places;
    for (const C_PictureEntity& slot : game->GetStringSlots())
      if (slot.GetKind() == kind && !slot.IsHidden()) places.push_back(slot.GetGroup());
    return places;
  }
  // Other effects may be running already, so tests compare this count with one taken earlier
  // rather than with zero.
  size_t Effects() const { return game->GetEffectRoot()->GetChildren().Size(); }
  // Every board cell holds a bead standing in it, the spawn row none.
  void ExpectSettledBoard() const {
    // 64 is eight columns by the eight rows below the spawn row. A failed ASSERT leaves only this
    // helper, and the calling test runs on.
    ASSERT_EQ(game->GetBeads().size(), 64u);
    for (const C_ButtonEntity& bead : game->GetBeads()) {
      const TPoint cell = Board::CellOfPosition(bead.GetPosition());
      EXPECT_GE(cell.y, 1);
      EXPECT_EQ(bead.GetPosition(), Board::BeadPosition(cell.x, cell.y));
      EXPECT_EQ(bead.GetSpeedY(), 0);
      // Ties the two records together: the cell a bead's position falls in must name that same
      // bead. As a cell holds one id, 64 beads with different ids can pass only if they fill 64
      // different cells.
      EXPECT_EQ(game->GetBoard().GetCell(cell.x, cell.y).beadId, bead.GetId());
    }
    for (int32_t c = 0; c < Board::kColumns; ++c) EXPECT_EQ(game->GetBoard().GetCell(c, 0).kind, -1);
  }

  // Null until Open has run; the helpers other than ToPlay use it without a check.
  C_ThreadbeadsProbe* game = nullptr;
};

TEST_F(ThreadbeadsTest, OnlyTheSpawnRowHoldsBeadsUntilTheHelpClosesThenTheBoardFillsByFalling) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateHelp));
  // The table: the decor over the board and 52 hidden string beads.
  ASSERT_EQ(game->GetDecor().size(), 1u);
  EXPECT_EQ(game->GetDecor()[0].GetPosition(), TVec2(38, 87));
  EXPECT_FALSE(game->GetDecor()[0].IsHidden());
  ASSERT_EQ(game->GetStringSlots().size(), 52u);
  for (const C_PictureEntity& slot : game->GetStringSlots()) EXPECT_TRUE(slot.IsHidden());
  // Indexed by kind; they add up to the 52 slots counted above. The 0 belongs to the joker, which
  // has no string to fill.
  const int32_t targets[kThreadbeadsKinds] = {6, 7, 6, 11, 9, 0, 5, 8};
  for (int32_t k = 0; k < kThreadbeadsKinds; ++k) {
    EXPECT_EQ(game->GetKindCount(k).target, targets[k]) << k;
    EXPECT_EQ(game->GetKindCount(k).shown, 0);
    EXPECT_EQ(game->GetKindCount(k).threaded, 0);
  }
  Frame(30);
  ASSERT_EQ(game->GetBeads().size(), 8u) << "nothing falls while the first help is open";
  for (int32_t c = 0; c < Board::kColumns; ++c) {
    EXPECT_EQ(game->GetBeads()[static_cast<size_t>(c)].GetPosition(), Board::BeadPosition(c, 0));
    // The first deal numbers its beads from 0, one for each column from left to right.
    EXPECT_EQ(game->GetBoard().GetCell(c, 0).beadId, c);
  }
  ASSERT_TRUE(ClickWindow("close"));
  ASSERT_TRUE(FramesUntilState(*game, Game::kStateSettle, 10));
  // One frame more than the 12 a bead needs for a row, so the first falls are over and the spawn
  // row has been filled again.
  Frame(13);
  EXPECT_GT(game->GetBeads().size(), 8u) << "new beads drop in while the columns fill";
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 400));
  ExpectSettledBoard();
  EXPECT_TRUE(game->HasPossibleMove());
  EXPECT_TRUE(ButtonEnabled("mg_helpbutton"));
}

TEST_F(ThreadbeadsTest, AHelpOpenedWhileTheBoardSettlesHoldsTheFallsAndReturnsToTheSettling) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game, Game::kStateSettle));
  // Enough to be in the midst of the filling, which the next check confirms before the help is
  // opened.
  Frame(20);
  ASSERT_EQ(game->GetState(), Game::kStateSettle);
  ASSERT_TRUE(ClickWindow("mg_helpbutton"));
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateHelp, 10));
  // The falls under way end; no new ones start while the help is open.
  Frame(30);
  const size_t beads = game->GetBeads().size();
  // 30 frames are more than two rows of falling, so an unchanged count shows that nothing new has
  // started.
  Frame(30);
  EXPECT_EQ(game->GetBeads().size(), beads);
  for (const C_ButtonEntity& bead : game->GetBeads()) EXPECT_EQ(bead.GetSpeedY(), 0);
  ASSERT_TRUE(ClickWindow("close"));
  // The help must give back the state it broke into; going straight to play would leave the
  // columns half filled.
  ASSERT_TRUE(FramesUntilState(*game, Game::kStateSettle, 10));
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 400));
  ExpectSettledBoard();
}

TEST_F(ThreadbeadsTest, AClickOrAChainOfTwoThreadsNothingAndLeavesNoMarks) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  Lay({{3, 4, K}, {4, 4, K}});
  const size_t effects = Effects();
  // Hovering lights the bead under the pointer only.
  stack.Pointer(kEventMouseMove, Middle(TPoint(3, 4)));
  EXPECT_EQ(game->GetBeadAtCell(TPoint(3, 4))->GetState(), C_ButtonEntity::kOver);
  stack.Pointer(kEventMouseMove, Middle(TPoint(5, 5)));
  EXPECT_EQ(game->GetBeadAtCell(TPoint(3, 4))->GetState(), C_ButtonEntity::kNormal);

  // A press and release on one bead, the shortest chain there is; the pair that follows is one
  // short of the three that thread.
  stack.ClickAt(Middle(TPoint(3, 4)));
  Press({TPoint(3, 4), TPoint(4, 4)});
  EXPECT_EQ(game->GetLinks().size(), 1u) << "one rope between the two beads";
  // The rope stands by the first bead's cell, column 3 and row 4: (141 + 63, 188 + 88) = (204,
  // 276).
  EXPECT_EQ(game->GetLinks()[0].GetPosition(), TVec2(47 * 3 + 63, 47 * 4 + 88));
  stack.Pointer(kEventMouseUp, Middle(TPoint(4, 4)));
  Frame();
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  EXPECT_EQ(game->GetBeads().size(), 64u);
  EXPECT_TRUE(game->GetLinks().empty());
  EXPECT_EQ(game->GetBoard().GetCell(3, 4).inChain, 0);
  // A default point means that no bead follows; a leftover link here could carry over into the
  // next chain.
  EXPECT_EQ(game->GetBoard().GetCell(3, 4).next, TPoint());
  EXPECT_EQ(game->GetBoard().GetChain().dragging, 0);
  EXPECT_TRUE(game->sounds.empty());
  EXPECT_EQ(Effects(), effects);
  EXPECT_EQ(game->GetKindCount(K).threaded, 0);
}

TEST_F(ThreadbeadsTest, FourBeadsRevealOneStringBeadAndFiveMoreRevealTwo) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  Lay({{3, 5, K}, {4, 5, K}, {5, 5, K}, {6, 5, K}});
  const size_t effects = Effects();
  Press({TPoint(3, 5), TPoint(4, 5), TPoint(5, 5), TPoint(6, 5)});
  ASSERT_EQ(game->GetLinks().size(), 3u);
  stack.Pointer(kEventMouseUp, Middle(TPoint(6, 5)));
  EXPECT_EQ(game->GetState(), Game::kStateSettle);
  EXPECT_EQ(game->GetBeads().size(), 60u);
  EXPECT_EQ(CountKind(K), 0);
  EXPECT_EQ(game->GetKindCount(K).threaded, 4);
  // Three threaded beads show one string bead, so four show one and leave a remainder of one.
  EXPECT_EQ(game->GetKindCount(K).shown, 1);
  EXPECT_EQ(ShownPlaces(K), (std::vector<int32_t>{1}));
  EXPECT_EQ(game->sounds, (std::vector<std::string>{kThreadbeadsRevealSound}));
  EXPECT_EQ(Effects(), effects + 5) << "four threaded beads and one revealed string bead";

  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 400));
  // Laying a new board leaves the counts of the strings alone, so the four beads threaded before
  // still stand: 1 left over + 5 = 6, which shows two more.
  Lay({{7, 2, K}, {7, 3, K}, {7, 4, K}, {7, 5, K}, {7, 6, K}});
  Drag({TPoint(7, 2), TPoint(7, 3), TPoint(7, 4), TPoint(7, 5), TPoint(7, 6)});
  EXPECT_EQ(game->GetKindCount(K).threaded, 9);
  EXPECT_EQ(game->GetKindCount(K).shown, 3) << "(4 mod 3 + 5) / 3 more";
  EXPECT_EQ(ShownPlaces(K), (std::vector<int32_t>{1, 2, 3}));
  // Two string beads appear at once, yet the sound plays a single time.
  EXPECT_EQ(game->sounds, (std::vector<std::string>{kThreadbeadsRevealSound}));
}

TEST_F(ThreadbeadsTest, AJokerInTheChainSweepsEveryBeadOfItsKindAndAllOfThemCount) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  // Started on a joker, the chain takes the kind of the next bead.
  Lay({{4, 8, J}, {5, 8, K}, {6, 8, K}, {6, 3, K}, {3, 6, K}, {7, 6, J}});
  // The two K beads in row 8 are dragged, those at (6, 3) and (3, 6) lie apart and can only go by
  // the sweep. With the joker that began the chain five beads leave, 64 - 5 = 59.
  Drag({TPoint(4, 8), TPoint(5, 8), TPoint(6, 8)});
  EXPECT_EQ(game->GetKindCount(K).threaded, 4) << "two in the chain and two swept; the joker counts for nothing";
  EXPECT_EQ(CountKind(K), 0);
  EXPECT_EQ(CountKind(J), 1) << "the other joker stays";
  EXPECT_EQ(game->GetBeads().size(), 59u);
  // No frame has run since the release, so the swept cells are empty at once and not only after
  // the falls.
  EXPECT_EQ(game->GetBoard().GetCell(6, 3).kind, -1);
  EXPECT_EQ(game->GetBoard().GetCell(3, 6).kind, -1);
  for (int32_t k : {0, 1, 2, 3, 4, 7}) EXPECT_EQ(game->GetKindCount(k).threaded, 0);
}

TEST_F(ThreadbeadsTest, AChainOfJokersGivesEveryStringThreeBeadsAndSweepsTheJokers) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  // Three jokers in touch make the chain; the one at (7, 2) is out of reach and shows the sweep,
  // and the single K shows that other kinds stay on the board. 64 - 4 leaves 60.
  Lay({{3, 7, J}, {4, 7, J}, {4, 8, J}, {7, 2, J}, {6, 4, K}});
  Drag({TPoint(3, 7), TPoint(4, 7), TPoint(4, 8)});
  EXPECT_EQ(game->GetBoard().GetChain().length, 0);
  for (int32_t k = 0; k < kThreadbeadsKinds; ++k) {
    SCOPED_TRACE(k);
    // Three beads make exactly one string bead on each string, while the joker has none to award
    // to.
    EXPECT_EQ(game->GetKindCount(k).threaded, k == J ? 0 : 3);
    EXPECT_EQ(game->GetKindCount(k).shown, k == J ? 0 : 1);
  }
  EXPECT_EQ(CountKind(J), 0);
  EXPECT_EQ(CountKind(K), 1);
  EXPECT_EQ(game->GetBeads().size(), 60u);
  EXPECT_EQ(game->sounds, (std::vector<std::string>{kThreadbeadsRevealSound})) << "once for the whole chain";
}

TEST_F(ThreadbeadsTest, AwardsRevealByPlaceAndAFullStringSoundsOnceThenTakesNoMore) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  game->sounds.clear();
  auto award = [&](int32_t kind, int32_t count) {
    // Made anew for each award, so that no call can be swayed by what an earlier one did with
    // them.
    bool reveal = true, complete = true;
    game->AwardBeads(kind, count, reveal, complete);
  };
  // Two then one reveal one; the remainder carries over.
  award(0, 2);
  EXPECT_TRUE(ShownPlaces(0).empty());
  EXPECT_TRUE(game->sounds.empty());
  award(0, 1);
  EXPECT_EQ(ShownPlaces(0), (std::vector<int32_t>{1}));
  // The shortest string fills with 15 beads: the full string's sound first.
  game->sounds.clear();
  // 40 beads would make 13 string beads, but the string has 5 places: the shown count stops there
  // while the threaded count keeps all 40.
  award(6, 40);
  EXPECT_EQ(game->GetKindCount(6).shown, 5);
  EXPECT_EQ(game->GetKindCount(6).threaded, 40);
  EXPECT_EQ(ShownPlaces(6), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(game->sounds, (std::vector<std::string>{kThreadbeadsCompleteSound, kThreadbeadsRevealSound}));
  // A full string, the joker and kinds off the table take nothing.
  game->sounds.clear();
  // -1 is what an empty cell holds as its kind and 8 is one past the last kind, so both ends of
  // the range are tried.
  for (int32_t kind : {6, J, -1, 8}) award(kind, 3);
  EXPECT_EQ(game->GetKindCount(6).threaded, 40);
  EXPECT_EQ(game->GetKindCount(J).threaded, 0);
  EXPECT_TRUE(game->sounds.empty());
  EXPECT_FALSE(game->AllKindsComplete());
}

TEST_F(ThreadbeadsTest, BeadsAboveAGapFallARowAtATimeAndNewOnesDropInFromTheSpawnRow) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  Lay({{4, 6, K}, {4, 7, K}, {4, 8, K}});
  std::vector<int32_t> above, others;
  // Kept from the top down: above[0] is the bead of row 1 and above.back() that of row 5, just
  // over the gap.
  for (int32_t r = 1; r <= 5; ++r) above.push_back(game->GetBoard().GetCell(4, r).beadId);
  for (int32_t c = 0; c < Board::kColumns; ++c)
    for (int32_t r = 1; r < Board::kRows; ++r)
      if (c != 4) others.push_back(game->GetBoard().GetCell(c, r).beadId);
  // New beads get higher ids than those before them, so this is the mark that tells them from the
  // ones that fell.
  const int32_t highest = *std::max_element(above.begin(), above.end());
  Drag({TPoint(4, 6), TPoint(4, 7), TPoint(4, 8)});
  ASSERT_EQ(game->GetState(), Game::kStateSettle);

  Frame();
  // Every bead above the gap falls, and a new one starts in the spawn row.
  const C_ButtonEntity* lowest = game->FindBeadById(above.back());
  ASSERT_NE(lowest, nullptr);
  EXPECT_EQ(lowest->GetEndPosition().y, Board::BeadPosition(4, 6).y);
  EXPECT_GT(lowest->GetSpeedY(), 0);
  // 64 less the three threaded, plus the one that has just entered the spawn row.
  EXPECT_EQ(game->GetBeads().size(), 62u);
  // A row takes 12 drawn frames; the bead belongs to its old row meanwhile.
  Frame(5);
  // Six of the 12 frames have passed, so the bead is about half way between rows 5 and 6.
  EXPECT_EQ(Board::CellOfPosition(lowest->GetPosition()).y, 5);

  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 400));
  ExpectSettledBoard();
  // Three cells were emptied, so each bead ends three rows lower and in the same order: row 4
  // holds the bead from row 1, row 8 the one from row 5.
  for (int32_t r = 4; r <= 8; ++r) EXPECT_EQ(game->GetBoard().GetCell(4, r).beadId, above[static_cast<size_t>(r - 4)]);
  for (int32_t r = 1; r <= 3; ++r) EXPECT_GT(game->GetBoard().GetCell(4, r).beadId, highest) << "new in row " << r;
  size_t i = 0;
  for (int32_t c = 0; c < Board::kColumns; ++c)
    for (int32_t r = 1; r < Board::kRows; ++r)
      if (c != 4) {
        // The other columns are read in the order they were gathered in, so a running index is
        // enough; none of their beads may have moved.
        EXPECT_EQ(game->GetBoard().GetCell(c, r).beadId, others[i++]) << c << "," << r;
      }
}

TEST_F(ThreadbeadsTest, ASettledBoardWithoutAShapeTheTestSeesIsDealtAnew) {
  const struct {
    const char* board;
    std::vector<Placed> placed;
  } cases[] = {
      {"no move at all", {}},
      {"only an L the test misses", {{1, 1, K}, {1, 2, K}, {0, 2, K}}},
  };
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    // Without the spare move, which would count as a move and keep the board.
    Lay(c.placed, false);
    // Lay puts its last bead at the back of the list with the highest id, so each later bead
    // starts from here.
    const int32_t firstNew = game->GetBeads().back().GetId() + 1;
    // A full board has nothing to fall, so the settling comes to its check for a move in the very
    // next frame.
    game->SetState(Game::kStateSettle);
    Frame();
    EXPECT_EQ(game->GetState(), Game::kStateNewBoard);
    Frame();
    EXPECT_EQ(game->GetState(), Game::kStateSettle);
    ASSERT_GE(game->GetBeads().size(), 8u);
    for (const C_ButtonEntity& bead : game->GetBeads()) EXPECT_GE(bead.GetId(), firstNew) << "every bead is new";
    ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 400));
    ExpectSettledBoard();
  }
}

TEST_F(ThreadbeadsTest, TheLastStringBeadWinsOnceTheBoardHasSettledAndTheResultFollows) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  bool reveal = true, complete = true;
  for (int32_t k = 0; k < kThreadbeadsKinds; ++k)
    game->AwardBeads(k, 3 * game->GetKindCount(k).target - (k == K ? 3 : 0), reveal, complete);
  ASSERT_EQ(game->GetKindCount(K).shown, game->GetKindCount(K).target - 1);
  Lay({{2, 6, K}, {2, 7, K}, {2, 8, K}});
  Drag({TPoint(2, 6), TPoint(2, 7), TPoint(2, 8)});
  EXPECT_TRUE(game->AllKindsComplete());
  EXPECT_EQ(game->sounds, (std::vector<std::string>{kThreadbeadsCompleteSound, kThreadbeadsRevealSound}));
  ASSERT_EQ(game->GetState(), Game::kStateSettle) << "the board settles first";
  // One row's worth of frames, while the gap in column 2 is three rows deep: a win declared before
  // the board is at rest would show here.
  Frame(12);
  EXPECT_EQ(game->GetState(), Game::kStateSettle);
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateWon, 400));
  ExpectSettledBoard();
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 260));
  EXPECT_EQ(Global("gFailSuccesStringID"), kThreadbeadsSuccessLabel);
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_threadbeadswindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

TEST_F(ThreadbeadsTest, TheBotThreadsChainsThroughThePointerToTheOutcome) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                        [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  int chains = 0;
  // A hang guard far above what the bot needs.
  for (int n = 0; n < 30000 && game->GetState() != C_MiniGame::kMGStateWon; ++n) {
    // True only when a chain was dragged. While the board settles the step does nothing, and the
    // frame below moves the game on either way.
    if (ThreadbeadsBotStep(*game, pointer)) {
      ++chains;
      EXPECT_EQ(game->GetState(), Game::kStateSettle) << "every chain the bot drags is threaded";
    }
    Frame();
  }
  ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon) << chains << " chains";
  EXPECT_TRUE(game->AllKindsComplete());
  EXPECT_FALSE(ThreadbeadsBotStep(*game, pointer)) << "nothing to do once won";
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 300));
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_threadbeadswindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

// The board in play with a chain held, beside a necklace half threaded.
TEST_F(ThreadbeadsTest, TheBoardWithAChainHeldLooksAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ToPlay());
  bool reveal = true, complete = true;
  // Kind k gets enough for k + 1 string beads: kind 0 shows 1 of 6, kind 4 shows 5 of 9. Kind 6
  // would get 7 but stops at its 5, kind 7 is just full with 8, and the joker takes none, so the
  // picture holds both full and partly filled strings.
  for (int32_t k = 0; k < kThreadbeadsKinds; ++k) game->AwardBeads(k, 3 * (k + 1), reveal, complete);
  Lay({{5, 6, K}, {6, 6, K}, {6, 7, J}});
  // The button stays down, which keeps the chain and its two ropes in the picture; letting go
  // would thread the beads.
  Press({TPoint(5, 6), TPoint(6, 6), TPoint(6, 7)});
  stack.DrainLoader();
  // Long enough for the sparks of the revealed string beads to die away.
  Frame(150);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  // The second limit grows with the picture, one for every 200 of its pixels.
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/threadbeads_chain.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
