// Every kind of scene puzzle skipped from its real scene, as a player on a
// slow machine does it: frames of 40 ms, clicks between frames, the skip
// button once its cover has gone, the result's OK. The scene plays on top
// again with the puzzle's result applied, and never quits to the menu.
#include "core/windows/window.h"
#include "game/hiddenobject/hologic.h"
#include "game/hiddenobject/puzzles/navpuzzlescreen.h"
#include "game/shell/progress/playerprogress.h"
#include "locationtesting.h"
#include "puzzles/findpuzzle.h"

namespace {

TPoint Middle(const TWindow& window) {
  const TRect r = window.GetScreenRect();
  return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// One scene puzzle, the visit it opens from, the items its hotspots take and
// the deferred effect its reaction plays once it has closed.
struct SkipCase {
  const char* name;
  int stage;
  int32_t puzzle;
  std::vector<int32_t> items;
  const char* effect;
  TVec2 effectAt;
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class PuzzleSkip : public LocationTest, public ::testing::WithParamInterface<SkipCase> {
 protected:
  void SetUp() override {
    LocationTest::SetUp();
    frameMs = 40;
  }
  TWindow* InTop(const char* name) const {
    TWindow* top = Top();
    return top ? top->FindChild(name, -1) : nullptr;
  }
  // Frames until the puzzle is on top with its help closed, or null.
  C_PuzzleFrame* PuzzleInPlay() {
    for (int n = 0; n < 200; ++n) {
      if (TWindow* close = InTop("mghelpdialog") ? InTop("close") : nullptr) stack->ClickAt(Middle(*close));
      C_PuzzleFrame* puzzle = FindPuzzleIn(Top());
      if (puzzle && puzzle->IsPlaying()) return puzzle;
      stack->Frame(frameMs, 0xFF000000);
    }
    return nullptr;
  }
  // The item used as a player clicks: between frames, some time after the
  // last one, so that the scene's clock stands past its next step when the
  // puzzle covers it, and the scene takes that step as soon as it is on top.
  bool UseBetweenFrames(int32_t item) {
    for (int frame = 0; frame < 200 && Carried(item); ++frame) {
      stack->time.Advance(frameMs / 2);
      if (scene->GetState() == C_HOLogic::kStatePlaying && !HOBot::IsItemFlying() && !bot.UseStep(*scene, item))
        return false;
      stack->Frame(frameMs - frameMs / 2, 0xFF000000);
    }
    return !Carried(item);
  }
  // Frames, the result's OK clicked, until the closed puzzle has given the
  // scene back to play on top: empty then, else what the player is left with.
  std::string SceneBack() {
    bool closed = false;
    for (int n = 0; n < 600; ++n) {
      if (!GetHOLogic()) return "the visit ended, as a quit ends it";
      if (Top() == scene->GetParent() && scene->GetState() == C_HOLogic::kStatePlaying)
        return closed ? "" : "the scene plays, but the puzzle never closed";
      if (TWindow* ok = InTop("okdialog") ? InTop("ok") : nullptr) stack->ClickAt(Middle(*ok));
      if (C_PuzzleFrame* puzzle = FindPuzzleIn(Top()); puzzle && puzzle->IsClosing()) closed = true;
      stack->Frame(frameMs, 0xFF000000);
    }
    return "the scene did not come back within 600 frames";
  }
};

TEST_P(PuzzleSkip, TheSkippedPuzzleCountsAsSolvedAndTheScenePlaysOn) {
  const SkipCase& c = GetParam();
  NewGameAt(c.stage, c.items);
  GetPlayerProgress()->SetStartDialogPending(false);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  const auto before = Effects(c.effect);
  for (size_t i = 0; i + 1 < c.items.size(); ++i) ASSERT_TRUE(Use(c.items[i])) << Describe();
  ASSERT_TRUE(UseBetweenFrames(c.items.back())) << Describe();
  ASSERT_EQ(GetPlayerProgress()->GetScenePuzzleIndex(), c.puzzle);

  C_PuzzleFrame* puzzle = PuzzleInPlay();
  ASSERT_NE(puzzle, nullptr) << Describe();
  while (!puzzle->GetSkipCover().IsHidden())
    puzzle->SkipCover().Update(puzzle->GetTickCount(), puzzle->GetParent(), true);
  TWindow* skip = InTop("mg_skipbutton");
  ASSERT_NE(skip, nullptr);
  ASSERT_TRUE(skip->HasFlags(TWindow::kEnabled));
  stack->ClickAt(Middle(*skip));

  ASSERT_EQ(SceneBack(), "") << Describe() << stack->ReadLog();
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), -1) << "the visit is not over";
  EXPECT_EQ(StartedSince(c.effect, before), std::vector<TVec2>{c.effectAt}) << "what the reaction kept for after it";
  EXPECT_EQ(stack->ReadLog().find("Warning"), std::string::npos) << stack->ReadLog();
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, PuzzleSkip,
    ::testing::Values(SkipCase{"CaveSpinningPicture", 2, 0, {1}, "effects/win_hot.lua", TVec2(314, 394)},
                      SkipCase{"ForgeInlay", 7, 3, {30, 31, 32}, "effects/compare_orgasm.lua", TVec2(382, 320)},
                      SkipCase{"AtriumMahjong", 82, 8, {108}, "effects/compare_orgasm.lua", TVec2(713, 333)}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

// The palace hall's first board skipped with its own skip button: the board
// counts as solved and the tablet crumbles.
TEST_F(PuzzleSkip, ASkippedNavigationBoardCrumblesTheTablet) {
  constexpr int32_t kOrnament = 89, kFirstTablet = 86;
  NewGameAt(20);
  ASSERT_NE(OpenVisit(), nullptr) << stack->ReadLog();
  TPoint at;
  ASSERT_TRUE(HOBot::HotspotPointOf(*scene, HotspotIndex(kOrnament), at));
  stack->ClickAt(at);
  C_PuzzleFrame* frame = PuzzleInPlay();
  auto* board = dynamic_cast<C_NavPuzzleScreen*>(frame);
  ASSERT_NE(board, nullptr) << Describe();
  const C_MCGButtonEntity* skip = nullptr;
  for (const C_MCGButtonEntity& button : board->GetButtons())
    if (button.GetCode() == C_NavPuzzleScreen::kSkipCode) skip = &button;
  ASSERT_NE(skip, nullptr);
  stack->ClickAt(TPoint(static_cast<int>(skip->GetPosition().x) + skip->GetPictureWidth() / 2,
                        static_cast<int>(skip->GetPosition().y) + skip->GetPictureHeight() / 2));

  ASSERT_EQ(SceneBack(), "") << Describe() << stack->ReadLog();
  EXPECT_EQ(State(kOrnament), kElemStateHotspotHidden);
  EXPECT_EQ(State(kFirstTablet), kElemStateRemoved);
  EXPECT_TRUE(Shown(kFirstTablet + 1));
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), -1);
}

}  // namespace
