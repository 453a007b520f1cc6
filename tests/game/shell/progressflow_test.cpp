// The story flow: which stage follows which outcome, and the operations the
// screens call on the progress.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/base/random.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/shellhost.h"
#include "progresstesting.h"

namespace {

// Checks the story progress as a state machine on the stage table, without any screen. A test puts
// the progress at a stage by its index, marks stages as done where the step's state matters, sets
// an outcome and advances; the stage reached depends on all three. The remaining questions, such
// as elements, dialogs, rewards and music, are asked of the current stage or of counters that the
// progress carries along. Random choices draw from the fixture's generator, so tests either read
// what was chosen or repeat until each choice has come up.
class ProgressFlow : public ::testing::Test {
 protected:
  ProgressFlow() : progress(gStageTable, &random) {}
  // Ends the current stage with the outcome; the new index.
  int32_t End(int32_t outcome) {
    progress.SetOutcome(outcome);
    progress.AdvanceStage();
    return progress.GetCurrentStageIndex();
  }
  // MarkStageDone works on the current stage, so this visits each one in turn and then returns to
  // where it was.
  void MarkDone(std::initializer_list<int> stages) {
    const int32_t at = progress.GetCurrentStageIndex();
    for (int stage : stages) {
      progress.SetCurrentStageIndex(stage);
      progress.MarkStageDone();
    }
    progress.SetCurrentStageIndex(at);
  }

  // Declared before the progress, which keeps its address: members are built in this order and
  // destroyed in reverse.
  TRandom random;
  C_PlayerProgress progress;
};

TEST_F(ProgressFlow, OutcomeToNextStage) {
  // Each row gives the start, the outcome, the stages already done, and the index and kind
  // expected. Leaving 22 with only 21 done leads back to 19, the map of the same step; with 20,
  // 21, 23 and 24 done it leads to 25, the map of the next one.
  const struct {
    int32_t from;
    int32_t outcome;
    std::initializer_list<int> done;
    int32_t to;
    int32_t kind;
  } cases[] = {
      {-1, kOutcomeNone, {}, 0, kStageMainMenu},                  // a new game enters the menu
      {1, kOutcomeCutSceneEnded, {}, 2, kStageHOWordList},        // the first scene without the map
      {2, kOutcomeSceneWon, {2}, 4, kStageHOWordList},            // its step is complete: not map stage 3
      {2, kOutcomeToMap, {}, 3, kStageSelectionMap},
      {21, kOutcomeSceneWon, {21}, 22, kStageMGDifference},       // the mini-game right after its scene
      {22, kOutcomeMiniGameEnded, {21}, 19, kStageSelectionMap},  // other scenes of the step still open
      {22, kOutcomeMiniGameEnded, {20, 21, 23, 24}, 25, kStageSelectionMap},
      {20, kOutcomeSceneWon, {20}, 19, kStageSelectionMap},
      {24, kOutcomeSceneWon, {20, 21, 23, 24}, 25, kStageSelectionMap},
      {91, kOutcomeMiniGameEnded, {}, 92, kStageCutScene},
      {92, kOutcomeCutSceneEnded, {}, 93, kStageSelectionMap},
      {93, kOutcomeCutSceneEnded, {}, 0, kStageMainMenu},         // past the end: the menu
      {93, kOutcomeSceneWon, {}, 0, kStageMainMenu},              // the last stage completes its step
      {40, kOutcomeQuitToMenu, {}, 0, kStageMainMenu},
      {41, kOutcomeStay, {}, 41, kStageHOShapes},
      {33, kOutcomeResume, {}, 33, kStageHOWordList},
      {-1, kOutcomeResume, {}, 0, kStageMainMenu},
      {11, 2, {}, 12, kStageCutScene},
      {30, 4, {}, 31, kStageCutScene},                            // a one-stage step ends with itself
      {38, kOutcomeSceneWon, {33, 34, 36, 38}, 39, kStageMGMikado},
      {16, kOutcomeToMap, {}, 16, kStageSelectionMap},
  };
  for (const auto& c : cases) {
    // A new progress for each row, so stages marked done in one row cannot complete a step in
    // another.
    C_PlayerProgress p(gStageTable, &random);
    p.SetCurrentStageIndex(c.from);
    for (int stage : c.done) {
      p.SetCurrentStageIndex(stage);
      p.MarkStageDone();
    }
    // Marking moved the current stage, so it is set back before the outcome is applied.
    p.SetCurrentStageIndex(c.from);
    p.SetOutcome(c.outcome);
    EXPECT_EQ(p.AdvanceStage(), c.kind) << "from " << c.from << " outcome " << c.outcome;
    EXPECT_EQ(p.GetCurrentStageIndex(), c.to) << "from " << c.from << " outcome " << c.outcome;
  }
  // Unknown outcomes change nothing; the outcome stays for a second call.
  progress.SetCurrentStageIndex(5);
  progress.SetOutcome(8);
  // Outcome 8 answers -1 in place of a stage kind and leaves the index where it was.
  EXPECT_EQ(progress.AdvanceStage(), -1);
  EXPECT_EQ(progress.GetCurrentStageIndex(), 5);
  progress.SetOutcome(kOutcomeCutSceneEnded);
  progress.AdvanceStage();
  // The outcome is not set again, yet the stage moves on: two calls lead from 5 to 7.
  progress.AdvanceStage();
  EXPECT_EQ(progress.GetCurrentStageIndex(), 7);
}

TEST_F(ProgressFlow, ANewStepAdjustsTheInventory) {
  // Step 11 starts with the colour game (kind 9): the carried items go.
  for (int item : {1, 72, 6}) progress.GetInventory().AddItem(item);
  // Stage 15 completes its step, so the advance enters the next step, and entering it is what
  // changes the inventory.
  MarkDone({15});
  progress.SetCurrentStageIndex(15);
  EXPECT_EQ(End(kOutcomeSceneWon), 17);
  EXPECT_TRUE(progress.GetInventory().GetCarried().empty());
  // Step 18 starts with the mikado (kind 16): item 72 alone goes.
  for (int item : {1, 72, 6}) progress.GetInventory().AddItem(item);
  // These four complete step 17. With one of them open the advance would go back to that step's
  // map, and no new step would start.
  MarkDone({33, 34, 36, 38});
  progress.SetCurrentStageIndex(38);
  EXPECT_EQ(End(kOutcomeSceneWon), 39);
  EXPECT_EQ(progress.GetInventory().GetCarried(), (std::vector<int32_t>{1, 6}));
}

TEST_F(ProgressFlow, SelectionMapLocations) {
  progress.SetCurrentStageIndex(25);  // step 14
  EXPECT_TRUE(progress.HasStageAt(14, 510));
  EXPECT_FALSE(progress.HasStageAt(14, 500));
  // The location is looked up within the current step: 510 leads to stage 27 in step 14 and to
  // stage 36 in step 17.
  progress.SelectLocation(510);
  EXPECT_EQ(progress.GetCurrentStageIndex(), 27);
  progress.SetCurrentStageIndex(32);  // step 17
  progress.SelectLocation(510);
  EXPECT_EQ(progress.GetCurrentStageIndex(), 36);
  progress.SelectLocation(505);  // no cave in step 17: nothing changes
  EXPECT_EQ(progress.GetCurrentStageIndex(), 36);
  EXPECT_FALSE(progress.IsLocationDone(510));
  MarkDone({36});
  EXPECT_TRUE(progress.IsLocationDone(510));
  // Starts at -1, so the zeros below prove that both counts were written for a location without a
  // stage.
  int32_t toFind = -1, found = -1;
  progress.GetLocationFoundCounts(toFind, found, 505);
  EXPECT_EQ(toFind, 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(progress.CountStagesOfStep(13), 6);
  EXPECT_EQ(progress.CountStagesOfStep(36), 1);
  // A step number that no stage carries counts 0 and is no error.
  EXPECT_EQ(progress.CountStagesOfStep(37), 0);
}

TEST_F(ProgressFlow, NoCurrentStageAnswersNeutralValues) {
  // The last stage is 93, so 94 is the first index past the table. Each of the three ends up as
  // -1.
  for (int32_t index : {-1, 94, 1000}) {
    progress.SetCurrentStageIndex(index);
    // The sevens make sure that the calls below write their results even when there is no stage to
    // describe.
    int32_t count = 7, head = 7, a = 7, b = 7;
    EXPECT_FALSE(progress.HasCurrentStage());
    EXPECT_EQ(progress.GetCurrentStageIndex(), -1);
    // A save gets stage 1 when there is no current stage, not the -1 that GetCurrentStageIndex
    // answers.
    EXPECT_EQ(progress.GetStageIndexForSave(), 1);
    EXPECT_EQ(progress.GetStageKind(), -1);
    EXPECT_EQ(progress.GetCurrentStep(), -1);
    EXPECT_TRUE(progress.GetStageName().IsEmpty());
    EXPECT_EQ(progress.GetStageFindCount(), 0);
    EXPECT_EQ(progress.GetStageElements(count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(progress.GetStageEffects(count), nullptr);
    EXPECT_EQ(progress.GetStageAmbientSounds(count), nullptr);
    EXPECT_EQ(progress.GetElementState(0), -1);
    // These three calls have no stage to change and must simply return.
    progress.SetElementState(0, 3);
    progress.RegisterFoundElement(0);
    progress.MarkStageDone();
    EXPECT_EQ(progress.GetCurrentStageProgress(), nullptr);
    progress.GetFoundCounts(a, b);
    EXPECT_EQ(a + b, 0);
    EXPECT_TRUE(progress.GetStartDialog(head).IsEmpty());
    EXPECT_EQ(head, -1);
    EXPECT_FALSE(progress.IsStartDialogPending());
    EXPECT_EQ(progress.GetStagePortrait(), -1);
    EXPECT_TRUE(progress.GetStagePortraitPicture().IsEmpty());
    TString id, picture;
    EXPECT_FALSE(progress.GetWinDialog(id, picture));
    // No stage counts as a complete step, and the next step then begins at 0, the menu, which is
    // how a new game gets there.
    EXPECT_TRUE(progress.IsStepComplete());
    EXPECT_EQ(progress.FindFirstStageOfNextStep(), 0);
    EXPECT_FALSE(progress.IsNextStageMiniGame());
  }
  // The menu tables need no stage.
  int32_t count = 0;
  EXPECT_EQ(progress.GetMenuElements(count, 1), gProfileListElements);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(progress.GetMenuElements(count, 2), gRewardElements);
  EXPECT_EQ(count, 5);
  // An unknown menu answers null and also sets the count to 0, so a loop over the result does
  // nothing.
  EXPECT_EQ(progress.GetMenuElements(count, 3), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(ProgressFlow, StageQuestions) {
  progress.SetCurrentStageIndex(3);
  int32_t count = 0, head = 0;
  EXPECT_EQ(progress.GetStageElements(count), gSelectionMapElements);
  EXPECT_EQ(count, 21);
  progress.SetCurrentStageIndex(2);
  EXPECT_EQ(progress.GetStageName(), TString("ho_maiacave"));
  EXPECT_EQ(progress.GetStageFindCount(), 16);
  EXPECT_EQ(progress.GetStartDialog(head), TString("startdialog_maia_home1"));
  EXPECT_EQ(head, 0);
  EXPECT_EQ(progress.GetStagePortraitPicture(), TString("graphics/gui_heads/gui_head_maia_default.png"));
  // Hangs on the pending start dialog as well as on the stage: clearing that flag ends the first
  // visit without leaving the scene.
  EXPECT_TRUE(progress.IsFirstSceneFirstVisit());
  progress.SetStartDialogPending(false);
  EXPECT_FALSE(progress.IsFirstSceneFirstVisit());
  // Element 119 below takes a state, while 120 answers -1, so the states end between the two.
  EXPECT_EQ(progress.GetElementState(120), -1);
  progress.SetElementState(119, kElemStateShown);
  EXPECT_EQ(progress.GetElementState(119), kElemStateShown);
  TString id, picture;
  EXPECT_TRUE(progress.GetHotspotDialog(18103, id, picture));
  EXPECT_EQ(id, TString("hs_port1_dialog"));
  EXPECT_EQ(picture, TString("graphics/gui_heads/gui_head_centaur"));
  EXPECT_FALSE(progress.GetHotspotDialog(18105, id, picture));
  // The failed lookup empties the id left over from the call before, so a caller cannot show the
  // old dialog by mistake.
  EXPECT_TRUE(id.IsEmpty());
}

TEST_F(ProgressFlow, WinDialogs) {
  TString id, head;
  progress.SetCurrentStageIndex(21);  // unlocks an entry
  ASSERT_TRUE(progress.GetWinDialog(id, head));
  EXPECT_EQ(id, TString("dialog_win_enc"));
  EXPECT_EQ(head, TString("graphics/gui_heads/gui_head_maia_default.png"));
  progress.SetCurrentStageIndex(65);
  ASSERT_TRUE(progress.GetWinDialog(id, head));
  EXPECT_EQ(id, TString("dialog_win_pearl"));
  EXPECT_EQ(progress.GetBigPearlCount(), 1);
  progress.SetCurrentStageIndex(3);  // no completion dialog
  EXPECT_FALSE(progress.GetWinDialog(id, head));
  progress.SetCurrentStageIndex(11);  // the memory game has no portrait: the smiling one stands in
  ASSERT_TRUE(progress.GetWinDialog(id, head));
  EXPECT_EQ(head, TString("graphics/gui_heads/gui_head_maia_smile.png"));
  // Stages 65 and 11 add a big pearl each, while stage 3, asked in between and refused, adds none.
  EXPECT_EQ(progress.GetBigPearlCount(), 2);
  progress.SetCurrentStageIndex(73);
  ASSERT_EQ(progress.GetCurrentStep(), 29);
  std::set<std::string> early, late;
  // The dialog is drawn at random. If the nine are equally likely, the chance that a given one
  // stays out of 2000 draws is (8/9)^2000, about 1 in 10^102, so the exact set sizes below hold
  // for any seed.
  for (int k = 0; k < 2000; ++k) {
    progress.SetCurrentStageIndex(4);  // step 3
    ASSERT_TRUE(progress.GetWinDialog(id, head));
    early.insert(std::string(id.View()));
    progress.SetCurrentStageIndex(73);  // step 29, the first with six
    ASSERT_TRUE(progress.GetWinDialog(id, head));
    late.insert(std::string(id.View()));
  }
  EXPECT_EQ(early.size(), 9u);
  EXPECT_EQ(late, (std::set<std::string>{"dialog_win1", "dialog_win2", "dialog_win3", "dialog_win4", "dialog_win5",
                                         "dialog_win6"}));
}

TEST_F(ProgressFlow, GemsAndRewards) {
  TString text, head;
  auto gems = [&](int n) {
    // The -1 names no element, so the gem is counted without changing an element's state.
    for (int k = 0; k < n; ++k) progress.AddGem(-1);
  };
  gems(5);
  // Five gems earn nothing yet; the sixth brings the first reward.
  EXPECT_FALSE(progress.TakeNextReward(text, head));
  gems(1);
  ASSERT_TRUE(progress.TakeNextReward(text, head));
  EXPECT_EQ(text, TString("reward_ring"));
  EXPECT_EQ(head, TString("graphics/gui_heads/gui_head_reward_ring.png"));
  EXPECT_FALSE(progress.TakeNextReward(text, head));  // next at 15
  EXPECT_EQ(progress.GetMisclickPenaltyFactor(), 1.5f);
  gems(30);  // 36: past two thresholds, one reward per call
  ASSERT_TRUE(progress.TakeNextReward(text, head));
  EXPECT_EQ(text, TString("reward_earring"));
  ASSERT_TRUE(progress.TakeNextReward(text, head));
  EXPECT_EQ(text, TString("reward_bracelet"));
  EXPECT_FALSE(progress.TakeNextReward(text, head));
  EXPECT_EQ(progress.GetHintDelayFactor(), 0.75f);
  // 36 + 56 = 92 passes two more thresholds, and again each call hands out one reward.
  gems(56);  // 92
  EXPECT_TRUE(progress.TakeNextReward(text, head));
  EXPECT_EQ(progress.GetSkipCoverFactor(), 0.75f);
  EXPECT_TRUE(progress.TakeNextReward(text, head));
  EXPECT_EQ(text, TString("reward_tiara"));
  EXPECT_EQ(progress.GetRewardCount(), 5);
  EXPECT_FALSE(progress.TakeNextReward(text, head));
  // After the fifth reward a gem counts two; the counter stops at 100.
  EXPECT_EQ(progress.GetGemIncrement(), 2);
  gems(3);  // 92 -> 98
  EXPECT_EQ(progress.GetShownGems(), 98);
  // Each gem counts two, so these take the total from 98 to 100 and then to 102. The shown number
  // stays at 100 while the found count runs on.
  gems(1);  // two more would pass 100
  gems(1);
  EXPECT_EQ(progress.GetShownGems(), 100);
  int32_t total = 0, found = 0;
  progress.GetGemCounts(total, found);
  EXPECT_EQ(total, 100);
  EXPECT_EQ(found, 102);
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(progress.TakeNextReward(text, head));
    EXPECT_EQ(text, TString("reward_gem100"));
    EXPECT_EQ(head, TString("graphics/gui_heads/gui_head_maia_happy"));
  }
  // The two rewards for a full counter are repeats and do not raise the number of rewards beyond
  // five.
  EXPECT_EQ(progress.GetRewardCount(), 5);
}

TEST_F(ProgressFlow, FoundElementsAndTheGemState) {
  // Must outlive the progress below, which is given its table by pointer.
  TestStages stages;
  stages.SetElements(2, {Row(0, kElemItem, "vase"), Row(1, kElemItem, "vase"), Row(2, kElemItem, "cup"),
                         Row(3, kElemGem, "gem")});
  C_PlayerProgress p(stages.data(), &random);
  p.SetCurrentStageIndex(2);
  const StageProgress* visit = p.GetCurrentStageProgress();
  ASSERT_NE(visit, nullptr);
  // The wanted element is read from the visit and not fixed here, since the choice may differ with
  // the random numbers.
  const int32_t wantedId = visit->wanted[0].elementId;
  p.RegisterFoundElement(wantedId);
  EXPECT_EQ(visit->wanted[0].found, 1);
  EXPECT_EQ(p.GetElementState(wantedId), kElemStateRemoved);
  // An element that no slot names: its state only.
  const int32_t other = wantedId == 0 ? 1 : 0;
  // Runs only when neither of the first two slots names this element; otherwise finding it would
  // fill a slot as well.
  if (visit->wanted[0].elementId != other && visit->wanted[1].elementId != other) {
    p.RegisterFoundElement(other);
    EXPECT_EQ(p.GetElementState(other), kElemStateRemoved);
  }
  int32_t toFind = 0, found = 0;
  p.GetFoundCounts(toFind, found);
  // Two vases and a cup make three; the gem is not among the things to find.
  EXPECT_EQ(toFind, 3);  // the two vases count as two on a word-list visit
  EXPECT_GE(found, 1);
  // Given an element, AddGem also marks it as removed, which it cannot do for -1.
  p.AddGem(3);
  EXPECT_EQ(p.GetElementState(3), kElemStateRemoved);
}

TEST_F(ProgressFlow, EncyclopediaUnlocksByIndexNotRow) {
  progress.SetCurrentStageIndex(30);  // the superpose game unlocks index 8: row 9
  progress.UnlockEncyclopediaEntry();
  EXPECT_TRUE(progress.IsEncyclopediaEntryUnlocked(9));
  EXPECT_FALSE(progress.IsEncyclopediaEntryUnlocked(8));
  progress.SetCurrentStageIndex(1);  // unlocks nothing
  progress.UnlockEncyclopediaEntry();
  int unlocked = 0;
  // Adds one for each open row. Row 9 is one of the 24, so 23 others are open, and stage 1 has
  // added none.
  for (int row = 0; row < kEncyclopediaFlags; ++row) unlocked += progress.IsEncyclopediaEntryUnlocked(row);
  EXPECT_EQ(unlocked, 23 + 1);
}

// Writes down the calls as text, in the order they come, so one comparison checks names, fades and
// order together.
class RecordingHost : public C_ShellHost {
 public:
  void RunScript(const TString& path) override { calls.push_back("run " + std::string(path.View())); }
  void PlayMusic(const TString& name, float fade) override {
    // The fade is cut to a whole number: 3.0 is written as 3, but 0.5 would look the same as 0.
    calls.push_back("play " + std::string(name.View()) + " " + std::to_string(int(fade)));
  }
  void StopMusic() override { calls.push_back("stop"); }
  std::vector<std::string> calls;
};

TEST_F(ProgressFlow, MusicGoesThroughTheHost) {
  RecordingHost host;
  SetShellHost(&host);
  progress.SetCurrentStageIndex(2);
  progress.PlayStageMusic();
  progress.PlayMusic("audio/menu.ogg?group=1");
  progress.SetCurrentStageIndex(-1);
  progress.PlayStageMusic();
  // The host is a local object, so it has to be taken out before the test ends, or the shell would
  // keep a pointer to a destroyed one.
  SetShellHost(nullptr);
  // Stage 2 stops the old music and plays its own with a fade of 3, the direct call stops and
  // plays with 0, and no current stage gives a stop alone.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"stop", "play audio/chapter_1.ogg?group=1 3", "stop",
                                                  "play audio/menu.ogg?group=1 0", "stop"}));
}

}  // namespace
