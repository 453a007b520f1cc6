// What the ten puzzle screens share, as one table: opened by their scripts
// over the build's data as a scene opens them, the messages each family
// takes, the help on the first tick, the ticks from the win to the close,
// the puzzle number kept only on a quit, and the cover over the skip button
// with its answer to a press while it still covers the button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/app/gameentry.h"
#include "game/hiddenobject/navpuzzles.h"
#include "game/hiddenobject/puzzles/findpuzzle.h"
#include "game/hiddenobject/puzzles/inlaypuzzle.h"
#include "game/hiddenobject/puzzles/mahjongpuzzle.h"
#include "game/hiddenobject/puzzles/puzzleframe.h"
#include "game/hiddenobject/puzzles/spinpuzzle.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/scriptcall.h"
#include "soundrecording.h"
#include "support/gamestack.h"

namespace {

constexpr uint32_t kFrameMs = 16;
using Family = C_PuzzleFrame::Family;

struct Screen {
  const char* script;
  Family family;
  bool helpFirst;
  int closeDelay;  // ticks from the win to the close
  int32_t opening;  // the navigation code or the scene-puzzle number it opens with
};
const Screen kScreens[] = {
    {"scripts/ng_palacehall.lua", Family::kNavigation, false, 100, 1004},
    {"scripts/ng_templegate.lua", Family::kNavigation, false, 100, 1011},
    {"scripts/ng_port.lua", Family::kNavigation, false, 100, 1020},
    {"scripts/mcg_spin_maiacave.lua", Family::kSpin, true, 150, 0},
    {"scripts/mcg_spin_galleon.lua", Family::kSpin, false, 150, 1},
    {"scripts/mcg_spin_secretroom.lua", Family::kSpin, false, 150, 2},
    {"scripts/mcg_inlay_hephaistosa.lua", Family::kInlay, true, 230, 3},
    {"scripts/mcg_inlay_palacegarden.lua", Family::kInlay, false, 250, 4},
    {"scripts/mcg_inlay_palacehall.lua", Family::kInlay, false, 230, 5},
    {"scripts/mcg_mahjong.lua", Family::kMahjong, true, 230, 6},
};


TPoint Middle(const TWindow& window) {
  const TRect r = window.GetScreenRect();
  return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class PuzzleFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
    RegisterGameWindowTypes();
    stack.manager->RegisterWindowType("MCG_SpinMaiacaveWindow", SoundRecording<C_MCG_SpinMCLogic>::Create);
    stack.manager->RegisterWindowType("MCG_SpinGalleonWindow", SoundRecording<C_MCG_SpinGLogic>::Create);
    stack.manager->RegisterWindowType("MCG_SpinSecretroomWindow", SoundRecording<C_MCG_SpinSRLogic>::Create);
    stack.manager->RegisterWindowType("MCG_InlayHephaistosaWindow", SoundRecording<C_MCG_InlayHALogic>::Create);
    stack.manager->RegisterWindowType("MCG_InlayPalacegardenWindow", SoundRecording<C_MCG_InlayPGLogic>::Create);
    stack.manager->RegisterWindowType("MCG_InlayPalacehallWindow", SoundRecording<C_MCG_InlayPHLogic>::Create);
    stack.manager->RegisterWindowType("MCG_MahjongWindow", SoundRecording<C_MCG_MahjongLogic>::Create);
    gPlayedSounds.clear();
    progress = CreatePlayerProgress();
    progress->SetCurrentStageIndex(2);
    stack.platform->GetRandom().Seed(4711);
  }
  void TearDown() override { stack.Stop(); }

  C_PuzzleFrame* Open(const Screen& screen) {
    if (screen.family == Family::kNavigation) {
      progress->SetNavPuzzleCode(screen.opening);
    } else {
      progress->SetScenePuzzleIndex(screen.opening);
    }
    EXPECT_TRUE(stack.script->DoLuaString(TString::Format("DoModal('%s')", screen.script))) << stack.ReadLog();
    return Puzzle();
  }
  C_PuzzleFrame* Puzzle() { return FindPuzzleIn(stack.root); }
  void Frame() { ASSERT_TRUE(stack.Frame(kFrameMs, 0xFF000000)); }
  // The screen in play: its help, when it opens one, closed as the player closes it.
  C_PuzzleFrame* Play(const Screen& screen) {
    C_PuzzleFrame* puzzle = Open(screen);
    EXPECT_NE(puzzle, nullptr) << screen.script;
    if (!puzzle) return nullptr;
    Frame();
    EXPECT_EQ(puzzle->GetState(), screen.helpFirst ? C_PuzzleFrame::kStateHelp : C_PuzzleFrame::kStatePlay)
        << screen.script;
    if (screen.helpFirst) {
      EXPECT_NE(stack.root->FindChild("mghelpdialog", -1), nullptr) << screen.script;
      stack.script->DoLuaString("CloseWindow() SendGameMessage('endofhelp')");
      Frame();
      Frame();
    }
    EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStatePlay) << screen.script;
    return puzzle;
  }
  void Send(const char* message) { CallScriptFunction("SendGameMessage", {TString(message)}); }

  GameStack stack;
  C_PlayerProgress* progress = nullptr;
};

TEST_F(PuzzleFrame, EachFamilyTakesItsMessagesAndOnlyAQuitKeepsThePuzzleNumber) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.script);
    C_PuzzleFrame* puzzle = Play(screen);
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->GetFamily(), screen.family);
    const bool navigation = screen.family == Family::kNavigation;
    // Help asked for in play, and closed: back to play on the next tick.
    Send("startofhelp");
    EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStateHelp);
    Frame();
    EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStateHelp);
    Send("endofhelp");
    EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStateHelpClosed);
    Frame();
    EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStatePlay);
    // Words the frame does not take, and the skip's own word, change nothing.
    for (const char* ignored : {"skip", "solve", "Quit", ""}) {
      Send(ignored);
      EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStatePlay) << ignored;
    }
    Send("quit");
    if (navigation) {
      EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStatePlay) << "a board ends only by its own buttons";
      stack.CloseScreens();
      continue;
    }
    EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStateQuit);
    Send("quit");
    EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStateQuit);
    Frame();
    Frame();
    EXPECT_EQ(Puzzle(), nullptr) << "closed on the tick after the quit";
    EXPECT_EQ(progress->GetScenePuzzleIndex(), screen.opening) << "kept, so the scene reopens it";
    stack.CloseScreens();
  }
}

TEST_F(PuzzleFrame, TheSkipsResultCountsAsSolvedAndTheCloseFollowsTheFamilysWay) {
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(screen.script);
    C_PuzzleFrame* puzzle = Play(screen);
    ASSERT_NE(puzzle, nullptr);
    Send("endoffailsuccess");
    EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStateResult);
    Frame();
    if (screen.family == Family::kNavigation) {
      // Like its skip button: the solved code, the close asked for on the
      // next tick and carried out with the frame after.
      EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStateSkipped);
      Frame();
      EXPECT_TRUE(puzzle->IsClosing());
      Frame();
      EXPECT_EQ(Puzzle(), nullptr);
      const NavPuzzleLaunch* launch = FindNavPuzzle(screen.opening);
      ASSERT_NE(launch, nullptr);
      EXPECT_EQ(progress->GetNavPuzzleCode(), launch->solvedCode);
      stack.CloseScreens();
      continue;
    }
    // No stage finished and the frame buttons off; the spinning pictures show
    // themselves solved until the win's close, the inlay and the mahjong
    // close at once.
    const bool atOnce = screen.family == Family::kInlay || screen.family == Family::kMahjong;
    EXPECT_EQ(puzzle->GetState(), atOnce ? C_PuzzleFrame::kStateResult : C_PuzzleFrame::kStateWon);
    EXPECT_EQ(puzzle->IsClosing(), atOnce);
    EXPECT_EQ(progress->GetOutcome(), kOutcomeNone);
    TWindow* skip = stack.root->FindChild("mg_skipbutton", -1);
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(skip->HasFlags(TWindow::kEnabled));
    int ticks = 0;
    while (Puzzle() && ticks < 400) {
      Frame();
      ++ticks;
    }
    // The tick of the close, then the posted close goes with the next frame.
    EXPECT_EQ(ticks, atOnce ? 1 : screen.closeDelay + 1);
    EXPECT_EQ(progress->GetScenePuzzleIndex(), -1) << "solved: the scene plays on";
    EXPECT_EQ(progress->GetCurrentStageIndex(), 2);
    stack.CloseScreens();
  }
}

TEST_F(PuzzleFrame, TheCoverShrinksOffTheSkipButtonAndFreesIt) {
  for (const Screen& screen : kScreens) {
    if (screen.family == Family::kNavigation) continue;
    SCOPED_TRACE(screen.script);
    C_PuzzleFrame* puzzle = Play(screen);
    ASSERT_NE(puzzle, nullptr);
    TWindow* skip = stack.root->FindChild("mg_skipbutton", -1);
    ASSERT_NE(skip, nullptr);
    EXPECT_FALSE(skip->HasFlags(TWindow::kEnabled));
    EXPECT_FALSE(puzzle->GetSkipCover().IsHidden());
    // A pixel every 70 ticks: still covered one step before the end.
    const int ticks = static_cast<int>(C_SkipCover::kFullWidth) * 70;
    while (puzzle->GetTickCount() < ticks - 70) puzzle->OnAnimate();
    EXPECT_FALSE(skip->HasFlags(TWindow::kEnabled));
    EXPECT_FALSE(puzzle->GetSkipCover().IsHidden());
    while (puzzle->GetTickCount() < ticks + 70) puzzle->OnAnimate();
    EXPECT_TRUE(skip->HasFlags(TWindow::kEnabled));
    EXPECT_TRUE(puzzle->GetSkipCover().IsHidden());
    stack.CloseScreens();
  }
}

// The covered button cannot take a click, so the screen answers a press on
// it: a sound and a note above the button that goes by itself, and the
// puzzle plays on unskipped. Once the cover has gone the press skips.
TEST_F(PuzzleFrame, APressOnTheCoveredSkipSaysItIsChargingAndSkipsNothing) {
  for (const Screen& screen : kScreens) {
    if (screen.family == Family::kNavigation) continue;
    SCOPED_TRACE(screen.script);
    C_PuzzleFrame* puzzle = Play(screen);
    ASSERT_NE(puzzle, nullptr);
    TWindow* skip = stack.root->FindChild("mg_skipbutton", -1);
    ASSERT_NE(skip, nullptr);
    gPlayedSounds.clear();
    stack.ClickAt(Middle(*skip));
    EXPECT_EQ(gPlayedSounds, std::vector<std::string>{C_PuzzleFrame::kSkipNotReadySound});
    EXPECT_TRUE(puzzle->IsSkipNoteShown());
    // A press beside the button says nothing.
    stack.ClickAt(TPoint(skip->GetScreenRect().left - 4, Middle(*skip).y));
    EXPECT_EQ(gPlayedSounds.size(), 1u);
    const int noteFrames = static_cast<int>(C_PuzzleFrame::kSkipNoteMs / kFrameMs);
    for (int n = 0; n < noteFrames - 2; ++n) Frame();
    EXPECT_TRUE(puzzle->IsSkipNoteShown());
    for (int n = 0; n < 4; ++n) Frame();
    EXPECT_FALSE(puzzle->IsSkipNoteShown()) << "the note goes by itself";
    EXPECT_EQ(puzzle->GetState(), C_PuzzleFrame::kStatePlay);
    EXPECT_EQ(stack.root->FindChild("okdialog", -1), nullptr) << "no skip's result";
    EXPECT_EQ(progress->GetScenePuzzleIndex(), screen.opening);
    EXPECT_FALSE(skip->HasFlags(TWindow::kEnabled));

    while (!puzzle->GetSkipCover().IsHidden()) puzzle->SkipCover().Update(puzzle->GetTickCount(), puzzle->GetParent(), true);
    gPlayedSounds.clear();
    stack.ClickAt(Middle(*skip));
    EXPECT_TRUE(gPlayedSounds.empty());
    EXPECT_FALSE(puzzle->IsSkipNoteShown());
    Frame();
    EXPECT_NE(stack.root->FindChild("okdialog", -1), nullptr) << "the uncovered button skips";
    stack.CloseScreens();
  }
}

}  // namespace
