// The tutorial of the first visit, step by step through clicks, on a fixture
// with the cave's rules: the 82nd findable object is the broom (inventory
// item 0), one hotspot takes the broom and one the key (item 1).
#include "core/windows/windowmanager.h"
#include "game/shell/bag/inventory.h"
#include "hotesting.h"

namespace {

constexpr int kBrush = 81;  // the row of the 82nd findable object
const TPoint kBag(672, 545);

class HOTutorial : public HOSceneTest {
 protected:
  void SetUp() override {
    HOSceneTest::SetUp();
    data.Write("scripts/tutorialverify.lua", ReadWholeFile(QZ_DATA_SCRIPTS "/tutorialverify.lua"));
    data.Write("scripts/mcg_spin_maiacave.lua",
               "dofile('scripts/screenparts.lua') MakeDialog{ ScreenText('spinpuzzle', 100, 100, 600, 40, '') }");
  }
  // The first visit of a new game up to the tutorial's question.
  C_PlayerProgress* Question() {
    Picture("t/hs", 40, 40);
    Picture("t/panel", 200, 100);
    std::vector<SceneElement> rows = stages.Items(0, 82, "i");
    rows[kBrush].code = 0;
    for (int32_t k = 0; k < 2; ++k) {
      SceneElement hotspot = Row(82 + k, kElemHotspot, "", k);
      hotspot.picture = "t/hs";
      hotspot.pos = TPoint(500 + 100 * k, 200);
      rows.push_back(hotspot);
    }
    SceneElement panel = Row(84, kElemTutorialDialog, "");
    panel.picture = "t/panel";
    rows.push_back(panel);
    stages.SetElements(kWordStage, rows);
    stages[kWordStage].startDialog = "";
    stages[kWordStage].startDialogHead = -1;
    C_PlayerProgress* progress = NewGame(kWordStage);
    Want({kBrush});
    EXPECT_NE(Open(), nullptr);
    EXPECT_GT(TicksUntil(C_HOLogic::kStateTutorialQuestion), 0);
    EXPECT_EQ(TopName(), "scripts/tutorialverify.lua");
    return progress;
  }
  // The tutorial at the step with its row shown.
  void ShownAt(int32_t step) {
    Tick();
    const HOTutorialState& t = scene->GetTutorial();
    EXPECT_EQ(t.step, step);
    EXPECT_TRUE(t.stepShown && t.panelShown) << step;
    EXPECT_FALSE(t.dialog.IsHidden());
    EXPECT_EQ(t.dialog.GetPosition().x, static_cast<float>(gTutorialHints[step].pos.x));
    EXPECT_EQ(t.arrow2Shown != 0, gTutorialHints[step].pos3.x != -1);
  }
  void Release(const TPoint& p) { scene->OnMouseUp(p); }
  C_Inventory& Bar() { return GetPlayerProgress()->GetInventory(); }
};

TEST_F(HOTutorial, TheSevenStepsGoByTheirOwnClicks) {
  C_PlayerProgress* progress = Question();
  ClickWindow("tutorialyes");
  EXPECT_TRUE(scene->IsTutorialActive());
  ShownAt(0);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateTutorialRunning);
  EXPECT_FALSE(scene->GetHintButton().IsPlaying()) << "the hint is ready";

  Release(TPoint(400, 300));  // any click
  ShownAt(1);
  // Only the object of click-plane value 82 counts.
  scene->TutorialClick(TPoint(400, 300), 81);
  scene->TutorialClick(TPoint(400, 300), 0);
  EXPECT_TRUE(scene->GetTutorial().panelShown);
  EXPECT_EQ(progress->GetElementState(kBrush - 1), 0);
  scene->TutorialClick(TPoint(400, 300), 82);
  EXPECT_FALSE(scene->GetTutorial().panelShown);
  EXPECT_FALSE(scene->GetTutorial().arrow1Shown);
  EXPECT_EQ(progress->GetElementState(kBrush), kElemStateRemoved);
  for (int n = 0; n < 300 && !Bar().IsCarried(0); ++n) Tick();
  ASSERT_TRUE(Bar().IsCarried(0));
  Tick();
  ShownAt(2);

  // The bag answers within 33 pixels only.
  Release(TPoint(kBag.x + 34, kBag.y));
  Release(TPoint(kBag.x, kBag.y - 33));
  EXPECT_FALSE(scene->IsInventoryOpen());
  EXPECT_EQ(scene->GetTutorial().step, 2);
  Release(TPoint(kBag.x - 32, kBag.y));
  EXPECT_TRUE(scene->IsInventoryOpen());
  ShownAt(3);

  // Step 3: the broom picked up from the bar and used on its hotspot.
  Release(TPoint(150, 540));
  EXPECT_EQ(Bar().GetHeldItem(), 0);
  EXPECT_FALSE(scene->GetTutorial().arrow1Shown) << "an item is held";
  scene->ShowBubble("hs_a", false);
  EXPECT_TRUE(scene->GetBubble().shown) << "bubbles show at step 3";
  Release(TPoint(510, 210));
  EXPECT_FALSE(Bar().IsCarried(0));
  EXPECT_TRUE(scene->GetTutorial().stepDone);
  EXPECT_FALSE(scene->GetTutorial().panelShown);
  Tick();
  EXPECT_EQ(scene->GetTutorial().step, 3) << "waits for the key";
  Bar().AddItem(1);  // as the broom's reaction hands it out, onto the shown bar
  Bar().ShowPage(true);
  Tick();
  ShownAt(4);
  scene->InitBubble();
  scene->ShowBubble("hs_a", false);
  EXPECT_FALSE(scene->GetBubble().shown) << "not at step 4";

  // Step 4: the key released where nothing takes it flies back, which is
  // not the step; then on the crate, and the bag closes and the puzzle opens.
  Release(TPoint(150, 540));
  ASSERT_EQ(Bar().GetHeldItem(), 1);
  Release(TPoint(300, 300));
  EXPECT_FALSE(scene->GetTutorial().stepDone);
  EXPECT_TRUE(scene->IsInventoryOpen());
  for (int n = 0; n < 200 && Bar().IsBusy(); ++n) Tick();
  ASSERT_TRUE(Bar().IsCarried(1));
  EXPECT_EQ(scene->GetTutorial().step, 4);
  Release(TPoint(150, 540));
  Release(TPoint(610, 210));
  EXPECT_TRUE(scene->GetTutorial().stepDone);
  EXPECT_FALSE(scene->IsInventoryOpen());
  Tick();
  EXPECT_EQ(TopName(), "scripts/mcg_spin_maiacave.lua");
  EXPECT_EQ(progress->GetScenePuzzleIndex(), -1) << "opened without a puzzle number";
  Command("SendGameMessage = nil");  // as a puzzle screen that bound its own and went
  manager->DoPopModal(Top()->GetSerialString());
  ShownAt(5);
  EXPECT_EQ(Eval("type(SendGameMessage)"), "function") << "the scene took its messages back";

  Release(TPoint(400, 300));
  ShownAt(6);
  Release(TPoint(400, 300));
  EXPECT_FALSE(scene->IsTutorialActive());
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
}

TEST_F(HOTutorial, DecliningOrClosingTheQuestionStillShowsTheLastPage) {
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    Question();
    if (answer) {
      ClickWindow("tutorialno");
    } else {
      manager->DoPopModal(Top()->GetSerialString());
      Tick();  // taken as declined
      Tick();
    }
    ShownAt(6);
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStateTutorialRunning);
    Release(TPoint(400, 300));
    EXPECT_FALSE(scene->IsTutorialActive());
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
    manager->DoPopModal(Top()->GetSerialString());
    Tick();
  }
  EXPECT_TRUE(LogHas("the tutorial's question closed without an answer"));
}

TEST_F(HOTutorial, NoQuestionAfterTheFirstVisit) {
  Picture("t/a", 40, 40);
  stages.SetElements(kWordStage, {Item(0, "a")});
  C_PlayerProgress* progress = NewGame(kWordStage);
  progress->SetStartDialogPending(false);
  Want({0});
  ASSERT_NE(Open(), nullptr);
  EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  EXPECT_FALSE(scene->IsTutorialActive());
}

// On the game's screen script: the skip button shows only while the
// tutorial runs, and ends it.
class HOTutorialSkip : public HOTutorial {
 protected:
  void SetUp() override {
    HOTutorial::SetUp();
    data.Write("scripts/hogame.lua", ReadWholeFile(QZ_DATA_SCRIPTS "/hogame.lua"));
  }
};

TEST_F(HOTutorialSkip, TheSkipButtonEndsTheTutorial) {
  Question();
  EXPECT_FALSE(Shown("tutorialskip"));
  ClickWindow("tutorialyes");
  ShownAt(0);
  EXPECT_TRUE(Shown("tutorialskip"));
  ClickWindow("tutorialskip");
  EXPECT_FALSE(scene->IsTutorialActive());
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  EXPECT_FALSE(Shown("tutorialskip"));
  EXPECT_EQ(root->FindChild("tutorialskip", -1)->GetRect().top, -100);
}

}  // namespace
