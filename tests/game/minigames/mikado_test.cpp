// The mikado screen on its real table and pictures: the pile as the table
// lays it, cuts from the top only where the masks cross, the scissors and the
// shell's cursor, the pause and the help, the gate and the result's timing,
// and the bot that clears the pile.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/platform/platformevent.h"
#include "core/script/script.h"
#include "game/content/tables.h"
#include "game/minigames/mikadologic.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/shellscreens.h"
#include "mikadobot.h"
#include "minigametesting.h"
#include "game/shell/screens/screentext.h"

namespace {

constexpr int32_t kStage = 39;  // mg_mikado
// Branch indices run from 0, the bottom of the pile, to 9, the top. The same number indexes the
// first ten rows of the element table, and the click plane stores it plus one.
constexpr int32_t kBranches = 10;
using Game = C_MG_MikadoLogic;

// The real game, with the sounds it plays written down.
class C_MikadoProbe : public C_MG_MikadoLogic {
 public:
  // The factory registered in place of the real window's, so the stage opens on a game whose
  // sounds the tests can read.
  static TWindow* Create() { return new C_MikadoProbe; }
  void PlaySound(const TString& name, bool loop) override {
    // Noted before the call is passed on, so a sound counts as asked for whatever the base class
    // then does with it.
    sounds.push_back(name.CStr());
    C_MG_MikadoLogic::PlaySound(name, loop);
  }
  std::vector<std::string> sounds;
};

// The fixture for the pile. The helpers that read the pile go through game, which is null until
// Open has run, so each test opens the stage and checks the result first.
class MikadoTest : public MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    // Has to come after the base SetUp, which prepares the stack, and before Open, since the
    // lookup there expects the window to be a C_MikadoProbe.
    stack.manager->RegisterWindowType("MG_MikadoWindow", C_MikadoProbe::Create);
    CreateCursorWindows(*stack.manager, *GetUserSettings());
  }
  C_MikadoProbe* Open() {
    OpenStage(kStage, "scripts/mg_mikado.lua");
    // The tests read the branches' masks straight after Open. A branch without mask bytes counts
    // as covering nothing, so a load still pending would give wrong crossings.
    stack.DrainLoader();
    game = FindGame<C_MikadoProbe>("mg_mikadowindow");
    return game;
  }
  // Whether the branch's own mask covers the screen point.
  bool Covers(int32_t index, const TPoint& p) const {
    // Works from the mask alone, without asking the click plane, so the tests can compare the
    // plane with an independent answer. Cut branches are not left out: their shapes still count
    // here.
    const C_ButtonEntity& branch = game->GetBranch(index);
    const uint8_t* mask = GetMaskArena().Bytes(branch.GetMask());
    if (!mask) return false;
    const int32_t x = p.x - static_cast<int32_t>(branch.GetPosition().x);
    const int32_t y = p.y - static_cast<int32_t>(branch.GetPosition().y);
    const int32_t w = branch.GetPictureWidth(), h = branch.GetPictureHeight();
    // The mask is read as one byte a pixel, row by row, as wide as the picture. For a branch 200
    // wide at (100, 50), the point (103, 52) becomes x 3, y 2 and byte 2 * 200 + 3 = 403. The
    // bounds come first, so the index never leaves the picture.
    return x >= 0 && y >= 0 && x < w && y < h && mask[y * w + x] != 0;
  }
  // A point of the branch's shape that the given later branches cover or
  // not, as asked; none when the pile has no such place.
  std::optional<TPoint> PointOf(int32_t index, const std::vector<int32_t>& over, bool covered) const {
    // Scans the picture from its top left, row by row, and returns the first point that fits, so
    // the same pile gives the same point each time.
    const C_ButtonEntity& branch = game->GetBranch(index);
    const TVec2 at = branch.GetPosition();
    for (int32_t y = 0; y < branch.GetPictureHeight(); ++y)
      for (int32_t x = 0; x < branch.GetPictureWidth(); ++x) {
        const TPoint p(static_cast<int32_t>(at.x) + x, static_cast<int32_t>(at.y) + y);
        if (!Covers(index, p)) continue;
        bool all = true, any = false;
        for (int32_t other : over) {
          all = all && Covers(other, p);
          any = any || Covers(other, p);
        }
        // Covered asks for a point under all the given branches at once, not covered for one under
        // none of them. With an empty list all stays true and any stays false, so either way the
        // first pixel of the branch's own shape is taken.
        if (covered ? all : !any) return p;
      }
    return std::nullopt;
  }
  // The branches lying above the given one: 7 gives 8 and 9, and 9 gives an empty list.
  static std::vector<int32_t> Later(int32_t index) {
    std::vector<int32_t> later;
    for (int32_t j = index + 1; j < kBranches; ++j) later.push_back(j);
    return later;
  }
  void Click(const TPoint& p) {
    // The move comes first because the scissors and the lit branch follow the pointer, as they
    // would under a real hand before the button goes down.
    stack.Pointer(kEventMouseMove, p);
    stack.Pointer(kEventMouseDown, p);
    stack.Pointer(kEventMouseUp, p);
  }
  int32_t CutCount() const {
    int32_t cut = 0;
    for (int32_t i = 0; i < game->GetBranchCount(); ++i) cut += game->IsBranchCut(i);
    return cut;
  }
  size_t Snips() const {
    size_t n = 0;
    // Counts from the start of the test, or from the last time the test cleared the list.
    for (const std::string& s : game->sounds) n += s == kMikadoCutSound;
    return n;
  }
  // Cuts the top branch where nothing else lies over it.
  void CutTop() {
    const int32_t top = game->GetTopBranch();
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // nothing.
    ASSERT_GE(top, 0);
    // The branches above the top one are already cut, so none has to be avoided and the list stays
    // empty.
    const std::optional<TPoint> p = PointOf(top, {}, false);
    ASSERT_TRUE(p);
    Click(*p);
    ASSERT_TRUE(game->IsBranchCut(top)) << top;
  }
  bool EntryUnlocked() const { return StageEntryUnlocked(kStage); }
  void Send(const char* message) {
    // The message is pasted between single quotes in a line of Lua, so it must not hold a quote
    // itself.
    stack.script->DoLuaString((std::string("SendGameMessage('") + message + "')").c_str());
  }
  // The shell's cursor as the settings hold it: kCursorNone while the scissors stand in for it,
  // kCursorNormal otherwise.
  int32_t Cursor() const { return GetUserSettings()->GetCursorState(); }

  C_MikadoProbe* game = nullptr;
};

TEST_F(MikadoTest, ThePileComesFromTheTableWithLaterBranchesOverEarlierOnes) {
  // Ten branches and the gate. The loop below reads the table by branch index, so the size is
  // checked before it.
  ASSERT_EQ(std::size(gMGElements_mikado), 11u);
  ASSERT_EQ(std::size(gMGEffects_mikado), 1u);
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_EQ(game->GetBranchCount(), kBranches);
  for (int32_t i = 0; i < kBranches; ++i) {
    const C_ButtonEntity& branch = game->GetBranch(i);
    const SceneElement& row = gMGElements_mikado[i];
    EXPECT_EQ(branch.GetId(), i) << "the pile's order, not the table's id " << row.id;
    EXPECT_EQ(branch.GetPosition(), TVec2(static_cast<float>(row.pos.x), static_cast<float>(row.pos.y)));
    EXPECT_FALSE(branch.IsHidden() || branch.IsDisabled());
    EXPECT_NE(branch.GetOverPicture(), nullptr);
    EXPECT_NE(branch.GetClickPicture(), nullptr);
    ASSERT_NE(GetMaskArena().Bytes(branch.GetMask()), nullptr) << i;
    // Every branch lies partly under a later one, and where they cross the
    // later one takes the click.
    if (i + 1 < kBranches) {
      bool under = false;
      for (int32_t j = i + 1; j < kBranches && !under; ++j)
        if (const std::optional<TPoint> p = PointOf(i, {j}, true)) {
          under = true;
          // A click id is the branch index plus one, so anything above i + 1 is a later branch.
          // The test does not ask for j + 1, as a third branch may lie over both: with i 3 and j 5
          // the plane may hold 6, or 8 where branch 7 also passes, but not 4, which is branch 3
          // itself.
          EXPECT_GT(GetClickId(*p), i + 1) << i << " under " << j;
        }
      EXPECT_TRUE(under) << "branch " << i << " crosses no later branch";
    }
  }
  ASSERT_EQ(game->GetPictures().size(), 1u);
  EXPECT_EQ(game->GetPictures()[0].GetId(), 11);
  EXPECT_TRUE(game->GetPictures()[0].IsHidden()) << "the gate opens only at the end";
  EXPECT_EQ(game->GetEffects().size(), 1u);
  EXPECT_EQ(game->GetScissors().GetPosition(), TVec2(400, 300));
  EXPECT_EQ(game->GetScissors().GetState(), C_ButtonEntity::kNormal);
  EXPECT_FALSE(game->GetScissors().IsHidden());
  EXPECT_EQ(game->GetTopBranch(), kBranches - 1);
}

TEST_F(MikadoTest, OnlyTheTopBranchIsCutAndAClickThenReachesTheBranchBeneath) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  // One point for two cuts: it lies in the shapes of both 9 and 8, so the first click there should
  // take 9 and the second, at the same place, 8.
  const std::optional<TPoint> crossing = PointOf(9, {8}, true);
  ASSERT_TRUE(crossing) << "branches 9 and 8 cross";
  EXPECT_EQ(GetClickId(*crossing), 10);
  Click(*crossing);
  EXPECT_EQ(CutCount(), 0) << "nothing is cut before play";
  ASSERT_TRUE(ReachPlay(*game));

  // A branch with another still over it stays, even where nothing covers it,
  // and a note says that only the top one can be cut.
  EXPECT_FALSE(game->IsNoteShown());
  for (int32_t i = 0; i + 1 < kBranches; ++i) {
    const std::optional<TPoint> bare = PointOf(i, Later(i), false);
    ASSERT_TRUE(bare) << "branch " << i << " shows somewhere";
    // Shows that the click does reach branch i. It is then refused for the branches still above
    // it, not because another branch took the click.
    EXPECT_EQ(GetClickId(*bare), i + 1);
    Click(*bare);
    EXPECT_EQ(CutCount(), 0) << i;
    EXPECT_TRUE(game->IsNoteShown()) << i;
  }
  EXPECT_EQ(std::string(game->GetNote().GetText().CStr()), std::string(GetScreenString(kMikadoNotOnTopLabel).CStr()));
  // The division drops its remainder, so one more frame carries the time past the limit. Were the
  // note shown for 1000 ms with frames of 16 ms, 62 + 1 frames would make 1008 ms.
  Frame(static_cast<int>(C_NoteBalloon::kShownMs / kFrameMs) + 1);
  EXPECT_FALSE(game->IsNoteShown()) << "for a while";
  Click(TPoint(760, 60));
  EXPECT_EQ(CutCount(), 0);
  EXPECT_FALSE(game->IsNoteShown()) << "a click beside the pile is no mistake";
  EXPECT_EQ(Snips(), 0u) << "no sound for a click that cuts nothing";

  // The optional is used unchecked because the loop above has already found this same point for
  // branch 0.
  Click(*PointOf(0, Later(0), false));
  ASSERT_TRUE(game->IsNoteShown());
  Click(*crossing);
  EXPECT_FALSE(game->IsNoteShown()) << "the cut ends the note";
  EXPECT_TRUE(game->IsBranchCut(9));
  EXPECT_TRUE(game->GetBranch(9).IsDisabled());
  EXPECT_EQ(Snips(), 1u);
  // Id 9 is branch 8, which now shows where branch 9 lay.
  EXPECT_EQ(GetClickId(*crossing), 9) << "the plane is painted again without the cut branch";
  Click(*crossing);
  EXPECT_TRUE(game->IsBranchCut(8));
  EXPECT_EQ(CutCount(), 2);
  // Two branches are gone already, so seven more cuts leave only branch 0, and the game must still
  // be in play. The tenth cut below is the one that wins.
  for (int32_t n = 0; n < 7; ++n) CutTop();
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  EXPECT_EQ(Cursor(), kCursorNone) << "the scissors are the pointer";
  CutTop();
  EXPECT_TRUE(game->AreAllBranchesCut());
  // No frame runs between the cut and this check: the win, the hidden scissors and the cursor all
  // come with the click itself.
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_TRUE(game->GetScissors().IsHidden());
  EXPECT_EQ(Cursor(), kCursorNormal) << "the pointer comes back with the win";
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
  EXPECT_EQ(GetClickId(*crossing), 0) << "no branch is left in the plane";
}

TEST_F(MikadoTest, TheGateOpens20UpdatesAfterTheLastCutAndTheResult270) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  const int32_t pearls = progress->GetBigPearlCount();
  while (game->GetTopBranch() > 0) CutTop();
  // The loop stopped with branch 0 still lying there, so this is the last cut, and the updates are
  // counted from here.
  CutTop();
  ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  // A pause now is no pause of play: it changes nothing.
  Send("startofpause");
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  // Nineteen updates in which nothing may open. The frame after the loop is the twentieth.
  for (int n = 1; n < 20; ++n) {
    Frame();
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon) << n;
    ASSERT_TRUE(game->GetPictures()[0].IsHidden()) << n;
  }
  EXPECT_FALSE(EntryUnlocked());
  // Drops the sounds of the cuts, so the comparison below sees only what the gate's own update
  // plays.
  game->sounds.clear();
  Frame();
  EXPECT_EQ(game->GetState(), Game::kStateCelebrating) << "20 updates after the last cut";
  EXPECT_FALSE(game->GetPictures()[0].IsHidden()) << "the gate opens";
  EXPECT_EQ(game->sounds, std::vector<std::string>{kMikadoGateSound});
  EXPECT_TRUE(EntryUnlocked());
  // 249 updates here and one after the loop make 250, which with the 20 before the gate give 270.
  for (int n = 1; n < 250; ++n) {
    Frame();
    ASSERT_EQ(game->GetState(), Game::kStateCelebrating) << n;
  }
  Frame();
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateResultDialog) << "270 updates after the last cut";
  EXPECT_EQ(Global("gFailSuccesStringID"), kMikadoSuccessLabel);
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_mikadowindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  EXPECT_EQ(progress->GetBigPearlCount(), pearls) << "the mikado game adds no big pearl";
  EXPECT_EQ(Cursor(), kCursorNormal);
}

TEST_F(MikadoTest, TheScissorsFollowThePointerInPlayAndAnyBranchUnderThemLightsUp) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  // Found before play begins and used again in play, as the pile itself does not move.
  const std::optional<TPoint> low = PointOf(0, Later(0), false);
  ASSERT_TRUE(low);
  stack.Pointer(kEventMouseMove, *low);
  stack.Pointer(kEventMouseDown, *low);
  EXPECT_EQ(game->GetScissors().GetPosition(), TVec2(400, 300)) << "outside play the scissors stay";
  EXPECT_EQ(game->GetScissors().GetState(), C_ButtonEntity::kNormal);
  stack.Pointer(kEventMouseUp, *low);
  ASSERT_TRUE(ReachPlay(*game));

  stack.Pointer(kEventMouseMove, *low);
  // The picture is placed by its corner, so the hot point's offset is taken off to keep that point
  // under the pointer.
  EXPECT_EQ(game->GetScissors().GetPosition(),
            TVec2(static_cast<float>(low->x - kMikadoScissorsHotX), static_cast<float>(low->y - kMikadoScissorsHotY)));
  EXPECT_EQ(game->GetBranch(0).GetState(), C_ButtonEntity::kOver) << "lit, though it cannot be cut yet";
  stack.Pointer(kEventMouseDown, *low);
  EXPECT_EQ(game->GetScissors().GetState(), C_ButtonEntity::kClicked);
  // The button is still held here. The branch loses its light at once, while the scissors wait for
  // the release.
  stack.Pointer(kEventMouseMove, TPoint(760, 60));
  EXPECT_EQ(game->GetBranch(0).GetState(), C_ButtonEntity::kNormal);
  stack.Pointer(kEventMouseUp, TPoint(760, 60));
  EXPECT_EQ(game->GetScissors().GetState(), C_ButtonEntity::kNormal) << "released off the pile, open again";
  EXPECT_EQ(CutCount(), 0);
}

TEST_F(MikadoTest, HelpAndPauseHoldPlayWithTheShellsCursorAndResumeWithTheScissors) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  // The help opens by itself at the start of the stage, without a message from the test.
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateHelp));
  EXPECT_EQ(Cursor(), kCursorNormal) << "the help shows the shell's pointer";
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
  Send("endofhelp");
  // Closing the help passes through a state of its own, and play follows within the next few
  // updates. The cursor and the buttons do not wait for it.
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateHelpClosed);
  EXPECT_TRUE(ButtonEnabled("mg_helpbutton")) << "the buttons come back with the help's end, before the next update";
  EXPECT_EQ(Cursor(), kCursorNone);
  // The dialog's own close sends it again, to no effect.
  ASSERT_TRUE(ClickWindow("close"));
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 3));

  const std::optional<TPoint> top = PointOf(9, {}, false);
  ASSERT_TRUE(top);
  // The menu button's pause dialog holds play while it is open.
  ASSERT_TRUE(ClickWindow("mg_menubutton"));
  ASSERT_NE(Find("pausedialog"), nullptr);
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePause);
  EXPECT_EQ(Cursor(), kCursorNormal);
  const TVec2 scissors = game->GetScissors().GetPosition();
  // Updates run during the pause before the click, so the checks below also show that time passing
  // does not end the pause.
  Frame(5);
  Click(*top);
  EXPECT_EQ(CutCount(), 0) << "no cut during the pause";
  // The click began with a move to the branch, and the scissors did not follow it.
  EXPECT_EQ(game->GetScissors().GetPosition(), scissors);
  // A pause message while paused or a help's end changes nothing.
  Send("startofpause");
  Send("endofhelp");
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePause);
  ASSERT_TRUE(ClickWindow("resume"));
  EXPECT_EQ(Find("pausedialog"), nullptr);
  // Unlike the help's end, resuming brings play back at once, with no update between.
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  EXPECT_EQ(Cursor(), kCursorNone);
  // The very click that did nothing during the pause now cuts, so it was the pause that held it
  // back.
  Click(*top);
  EXPECT_TRUE(game->IsBranchCut(9));

  // The help button's help during play comes back to play as well.
  Send("startofhelp");
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateHelp);
  EXPECT_EQ(Cursor(), kCursorNormal);
  Send("endofhelp");
  EXPECT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 3));
  EXPECT_EQ(Cursor(), kCursorNone);
  EXPECT_EQ(Global("gMG_HelpBodyStringID"), kMikadoHelpBodyLabel);
}

TEST_F(MikadoTest, ASkipUnlocksTheEntryAddsNoPearlAndEndsTheStage) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  const int32_t pearls = progress->GetBigPearlCount();
  Send("skip");
  // Checked before any frame runs: a skip unlocks the entry with the message, where a win does so
  // only as the gate opens.
  EXPECT_TRUE(EntryUnlocked());
  ASSERT_GT(FramesUntilGone("mg_mikadowindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  EXPECT_EQ(progress->GetBigPearlCount(), pearls);
  EXPECT_EQ(Cursor(), kCursorNormal) << "the shell's pointer is back after the game";
}

TEST_F(MikadoTest, TheBotClearsThePileThroughTheScreen) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_TRUE(ReachPlay(*game));
  // The bot acts only through these three calls, so its clicks take the same way through the
  // window manager as a player's.
  PuzzlePointer pointer;
  pointer.move = [this](const TPoint& p) { stack.Pointer(kEventMouseMove, p); };
  pointer.down = [this](const TPoint& p) { stack.Pointer(kEventMouseDown, p); };
  pointer.up = [this](const TPoint& p) { stack.Pointer(kEventMouseUp, p); };
  int steps = 0;
  while (MikadoBotStep(*game, pointer)) {
    // Keeps a bot that never finishes from hanging the test. The count goes up before it is
    // compared, so at most 19 steps pass, well above the ten needed.
    ASSERT_LT(++steps, 20);
    Frame();
  }
  EXPECT_EQ(steps, kBranches) << "one cut a step";
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  // The air's leaves and every cut's ran as effects.
  EXPECT_EQ(stack.ReadLog().find("TLuaParticleSystem"), std::string::npos) << stack.ReadLog();
  // The result is due 270 updates after the last cut, and the loop's last frame was one of them,
  // so 300 leaves some room.
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 300));
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  ASSERT_GT(FramesUntilGone("mg_mikadowindow"), 0);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
}

}  // namespace
