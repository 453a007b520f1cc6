// Scene puzzles over the cave's first visit with the stand-in puzzle screen:
// the launch table, numbers that open nothing, a quit and the reopening, a
// puzzle that cannot open, and a stored puzzle of another location.
#include "core/windows/windowmanager.h"
#include "game/hiddenobject/scenepuzzles.h"
#include "game/hiddenobject/standinpuzzle.h"
#include "game/shell/effects/fxsprite.h"
#include "hotesting.h"

namespace {

const char* const kScripts[] = {"mcg_spin_maiacave.lua",      "mcg_spin_galleon.lua",
                                "mcg_spin_secretroom.lua",    "mcg_inlay_hephaistosa.lua",
                                "mcg_inlay_palacegarden.lua", "mcg_inlay_palacehall.lua",
                                "mcg_mahjong.lua"};
// The launcher's tests need no real screen: every puzzle script opens this
// stand-in, whose Solve clears the stored number and whose Quit keeps it.
const char* const kStandInScript =
    "MakeDialog{ MCG_StandInWindow{ name = 'standinpuzzle', x = 0, y = 0, w = 800, h = 600 } }\n"
    "MakeDialog{\n"
    "  Button{ name = 'solve', x = 250, y = 250, w = 300, h = 40, command = function() SendGameMessage('solve') end },\n"
    "  Button{ name = 'quit', x = 250, y = 300, w = 300, h = 40, command = function() SendGameMessage('quit') end },\n"
    "}\n";

class HOPuzzles : public HOSceneTest {
 protected:
  void SetUp() override {
    HOSceneTest::SetUp();
    manager->RegisterWindowType("MCG_StandInWindow", C_StandInPuzzle::Create);
    for (const char* name : kScripts) data.Write(std::string("scripts/") + name, kStandInScript);
    data.Write("scripts/hotspotdialog.lua", ReadWholeFile(QZ_DATA_SCRIPTS "/hotspotdialog.lua"));
  }
  // The cave's first visit, playing, with `stored` as the saved puzzle number.
  C_PlayerProgress* Play(int32_t stored = -1) {
    // The stage's rows and the stored number are set before Open, so the scene finds both when it
    // starts. Play returns without stepping the scene: with a stored puzzle the first state to
    // wait for is kStateScenePuzzle, not kStatePlaying, so each test does its own waiting.
    Picture("t/a", 40, 40);
    SceneElement a = Item(0, "a");
    a.picture = "t/a";
    stages.SetElements(kWordStage, {a});
    C_PlayerProgress* progress = NewGame(kWordStage);
    progress->SetStartDialogPending(false);
    progress->SetScenePuzzleIndex(stored);
    Want({0});
    EXPECT_NE(Open(), nullptr);
    return progress;
  }
};

// One scene runs all nine puzzles in turn, so each solve has to leave the scene ready for the next
// launch.
TEST_F(HOPuzzles, NumbersZeroToEightOpenTheirScriptAndASolveReturnsToPlay) {
  const char* expected[] = {"mcg_spin_maiacave.lua",     "mcg_spin_galleon.lua",       "mcg_spin_secretroom.lua",
                            "mcg_inlay_hephaistosa.lua", "mcg_inlay_palacegarden.lua", "mcg_inlay_palacehall.lua",
                            "mcg_mahjong.lua",           "mcg_mahjong.lua",            "mcg_mahjong.lua"};
  C_PlayerProgress* progress = Play();
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  for (int32_t number = 0; number <= 8; ++number) {
    SCOPED_TRACE(number);
    scene->LaunchScenePuzzle(number);
    // Fatal on purpose: with another window on top, the solve click below would go to the wrong
    // screen.
    ASSERT_EQ(TopName(), std::string("scripts/") + expected[number]);
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
    EXPECT_EQ(progress->GetScenePuzzleIndex(), number);
    EXPECT_EQ(Eval("GetPuzzleNumber()"), std::to_string(number)) << "the stand-in's script reads it";
    ClickWindow("solve");
    EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
    // The click has already cleared the number, but the state changes only with the following
    // step. That is why the count must be exactly 1; the 5 only bounds the wait.
    EXPECT_EQ(TicksUntil(C_HOLogic::kStatePlaying, 5), 1) << "back to play at the next step";
    EXPECT_EQ(TopName(), "hogame");
  }
}

TEST_F(HOPuzzles, NineAndMinusOneOpenNothingAndStoreMinusOne) {
  C_PlayerProgress* progress = Play();
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  // 9 is the first number past the last puzzle and -1 the mark for none; -2 and 1000 lie further
  // out on either side.
  for (int32_t number : {9, -1, -2, 1000}) {
    SCOPED_TRACE(number);
    // A valid number is planted first. Without it the field would already hold -1, and the check
    // could not show that the launch wrote it.
    progress->SetScenePuzzleIndex(3);
    scene->LaunchScenePuzzle(number);
    EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
    EXPECT_EQ(TopName(), "hogame");
  }
  EXPECT_EQ(FindScenePuzzle(9), nullptr);
  EXPECT_EQ(FindScenePuzzle(-1), nullptr);
}

// Quit and solve differ in what they do to the stored number: quit keeps it through the closing of
// the scene, and only that lets the second visit find the puzzle.
TEST_F(HOPuzzles, AQuitLeavesTheNumberAndTheNextVisitReopensThePuzzle) {
  C_PlayerProgress* progress = Play();
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  scene->LaunchScenePuzzle(0);
  ClickWindow("quit");
  EXPECT_EQ(progress->GetScenePuzzleIndex(), 0);
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(progress->GetOutcome(), kOutcomeQuitToMenu);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), 0) << "kept for the next visit";

  // The game goes on from the menu: the scene fades in and reopens it.
  Open();
  ASSERT_NE(scene, nullptr);
  // Nothing launches the puzzle here. The same progress, with no NewGame in between, brings the
  // stored 0 into the second visit, and the scene opens script 0 from it.
  EXPECT_GT(TicksUntil(C_HOLogic::kStateScenePuzzle), 0);
  EXPECT_EQ(TopName(), "scripts/mcg_spin_maiacave.lua");
  ClickWindow("solve");
  EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
}

TEST_F(HOPuzzles, APuzzleThatCannotOpenIsNoQuit) {
  // Number 7 stays a known puzzle and only its script is gone, so the launch gets past the lookup
  // and fails at opening. The removal has to follow SetUp, which writes the file.
  std::filesystem::remove(data.Root() / "scripts/mcg_mahjong.lua");
  C_PlayerProgress* progress = Play();
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  scene->LaunchScenePuzzle(7);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  // A failed opening taken for a closed puzzle could show up as an exit some steps later, so the
  // scene runs on before its exit reason is read.
  for (int n = 0; n < 5; ++n) Tick();
  EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitNone);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  EXPECT_TRUE(LogHas("scene puzzle 7 did not open"));
}

// A puzzle script that takes the message function and then fails: the scene
// gets its messages back, and the effect meant for after the puzzle plays now.
TEST_F(HOPuzzles, APuzzleThatFailsAfterTakingTheMessagesGivesThemBackAndPlaysWhatWasToFollow) {
  data.Write("scripts/mcg_mahjong.lua", "SendGameMessage = nil\nerror('broken board')\n");
  data.Write("effects/win_hot.lua", ReadWholeFile(QZ_DATA_SCRIPTS "/../effects/win_hot.lua"));
  C_PlayerProgress* progress = Play();
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  // The last two values are playNow and deferred: this effect is set to wait for the end of a
  // puzzle that will never open.
  scene->GetEffectRequest() = EffectRequest{TString("effects/win_hot.lua"), TVec2(30, 40), false, true};
  scene->LaunchScenePuzzle(6);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  EXPECT_EQ(TopName(), "hogame");
  EXPECT_EQ(Eval("type(SendGameMessage)"), "function") << "the scene takes its messages back";
  // The launch itself takes the mark off, before any step; the effect's sprite is looked for after
  // the Tick.
  EXPECT_FALSE(scene->GetEffectRequest().deferred);
  Tick();
  int played = 0;
  for (const std::shared_ptr<TSprite>& sprite : scene->GetEffectRoot()->GetChildren())
    if (auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite); fx && fx->GetEffectFile() == "effects/win_hot.lua") ++played;
  EXPECT_EQ(played, 1) << "the deferred effect plays now";
}

// The key used on the crate through the bar: its puzzle opens, and once it
// is solved the effect the reaction left for after it plays, once, where the
// reaction put it.
TEST_F(HOPuzzles, AReactionsEffectForAfterItsPuzzlePlaysOnceWhenTheSceneIsBack) {
  data.Write("effects/win_hot.lua", ReadWholeFile(QZ_DATA_SCRIPTS "/../effects/win_hot.lua"));
  // The crate's row carries the same number as the key. It is the cave's KeyOnCrate reaction,
  // action 1, which opens puzzle 0.
  constexpr int32_t kKey = 1;
  Picture("t/a", 40, 40);
  Picture("t/crate", 60, 60);
  SceneElement a = Item(0, "a");
  a.picture = "t/a";
  SceneElement crate = Row(1, kElemHotspot, "hs_crate", kKey);
  crate.picture = "t/crate";
  crate.pos = TPoint(300, 300);
  stages.SetElements(kWordStage, {a, crate});
  C_PlayerProgress* progress = NewGame(kWordStage);
  progress->SetStartDialogPending(false);
  Want({0});
  progress->GetInventory().AddItem(kKey);
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  // Gives the place of each matching effect sprite, read from the translation row of its
  // transform, so one call answers both how many play and where.
  const auto playedAt = [&] {
    std::vector<TVec2> at;
    for (const std::shared_ptr<TSprite>& sprite : scene->GetEffectRoot()->GetChildren())
      if (auto fx = std::dynamic_pointer_cast<TFxSprite>(sprite); fx && fx->GetEffectFile() == "effects/win_hot.lua")
        at.emplace_back(fx->GetDrawParams().transform(2, 0), fx->GetDrawParams().transform(2, 1));
    return at;
  };
  ClickAt(TPoint(672, 545));  // the bag
  ClickAt(TPoint(150, 540));  // the key
  ASSERT_EQ(progress->GetInventory().GetHeldItem(), kKey);
  ClickAt(TPoint(330, 330));
  ASSERT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  EXPECT_EQ(TopName(), "scripts/mcg_spin_maiacave.lua");
  EXPECT_TRUE(playedAt().empty()) << "not while the puzzle is open";
  // The waiting effect has to outlast the puzzle however long it stays open; these steps give it
  // time to be lost or played too early.
  for (int n = 0; n < 30; ++n) Tick();
  ClickWindow("solve");
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0);
  // The point comes from the reaction, not from the crate's row: the crate stands at 300, 300 in
  // this fixture and the effect still plays at 314, 394.
  EXPECT_EQ(playedAt(), (std::vector<TVec2>{TVec2(314, 394)}));
  EXPECT_FALSE(scene->GetEffectRequest().deferred);
  for (int n = 0; n < 5; ++n) Tick();
  EXPECT_EQ(playedAt().size(), 1u) << "played once";
}

TEST_F(HOPuzzles, AStoredPuzzleOfAnotherLocationReopensHereAndClosingItChangesNoRow) {
  C_PlayerProgress* progress = Play(1);  // the galleon's spin, left by a quit, in the cave
  // Copied, because the progress object changes in place. The copy is taken before the stored
  // puzzle reopens, so a change made by reopening or by solving would show in the comparison.
  const std::vector<int32_t> before(std::begin(progress->GetStageProgress(kWordStage).elementStates),
                                    std::end(progress->GetStageProgress(kWordStage).elementStates));
  ASSERT_GT(TicksUntil(C_HOLogic::kStateScenePuzzle), 0);
  EXPECT_EQ(TopName(), "scripts/mcg_spin_galleon.lua");
  ClickWindow("solve");
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(TopName(), "hogame");
  const std::vector<int32_t> after(std::begin(progress->GetStageProgress(kWordStage).elementStates),
                                   std::end(progress->GetStageProgress(kWordStage).elementStates));
  EXPECT_EQ(after, before) << "the puzzle's own scene reacted when it opened it";
}

TEST_F(HOPuzzles, AStoredNumberThatIsNoPuzzleIsClearedWithALogLine) {
  C_PlayerProgress* progress = Play(9);
  EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(TopName(), "hogame");
  EXPECT_TRUE(LogHas("the stored scene puzzle 9 is no scene puzzle; cleared"));
}

// The puzzle goes down with the scene here, with neither its solve nor its quit clicked. The
// number is cleared, unlike after a quit, so the next visit has nothing to reopen.
TEST_F(HOPuzzles, AStandInClosedWithTheSceneClearsTheNumber) {
  C_PlayerProgress* progress = Play();
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  scene->LaunchScenePuzzle(0);
  scene->CloseScreens();
  Tick();
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1);
  EXPECT_EQ(Top(), root);
}

TEST_F(HOPuzzles, AReactionsPuzzleWaitsForItsDialogToClose) {
  // The dialog goes once by its own button and once by being popped without a click, so the puzzle
  // may not depend on the button's message.
  for (bool withMessage : {true, false}) {
    SCOPED_TRACE(withMessage);
    C_PlayerProgress* progress = Play();
    ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    // The second argument is the puzzle: 4 is held back while the dialog is up and then opens
    // mcg_inlay_palacegarden.lua.
    scene->OpenReactionScreens(18100, 4);
    EXPECT_EQ(TopName(), "scripts/hotspotdialog.lua");
    EXPECT_EQ(progress->GetScenePuzzleIndex(), -1) << "not opened above the dialog";
    if (withMessage) {
      ClickWindow("hotspotdialogok");
    } else {
      manager->DoPopModal(Top()->GetSerialString());
    }
    EXPECT_GT(TicksUntil(C_HOLogic::kStateScenePuzzle, 5), 0);
    EXPECT_EQ(TopName(), "scripts/mcg_inlay_palacegarden.lua");
    EXPECT_EQ(progress->GetScenePuzzleIndex(), 4);
    ClickWindow("solve");
    EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying, 5), 0);
    // The queue has to be empty once its puzzle has run, or the same puzzle would be due again.
    EXPECT_EQ(scene->GetQueuedPuzzle(), -1);
    // The next turn calls Play again and opens another scene, so this one is closed first.
    scene->CloseScreens();
    Tick();
  }
}

}  // namespace
