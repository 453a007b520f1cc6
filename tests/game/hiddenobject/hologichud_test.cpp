// The bottom strip and the hint: word texts, the gem counter, the bag around
// flights, the hint's target, recharge and carry-over.
#include "game/content/names/contentnames.h"
#include "game/shell/effects/fxsprite.h"
#include "game/shell/bag/inventory.h"
#include "hotesting.h"

namespace {

class HOHud : public HOSceneTest {
 protected:
  // Items a (twice, rows 0 and 1) and b (row 2), all listed; 40 x 40 each.
  // Stage 2 is the first scene: its first visit starts with the hint ready.
  C_PlayerProgress* Play(int32_t hintCharge = 0, bool firstVisit = false) {
    for (const char* name : {"t/a", "t/b"}) Picture(name, 40, 40);
    std::vector<SceneElement> rows = {Item(0, "a"), Item(1, "a"), Item(2, "b")};
    rows[0].picture = rows[1].picture = "t/a";
    rows[2].picture = "t/b";
    stages.SetElements(kWordStage, rows);
    C_PlayerProgress* progress = NewGame(kWordStage);
    progress->SetHintProcess(hintCharge);
    progress->SetStartDialogPending(firstVisit);
    Want({0, 2});
    EXPECT_NE(Open(), nullptr);
    EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    return progress;
  }
  void FindAndFade(int index) {
    ASSERT_TRUE(scene->ItemClick(index));
    for (int n = 0; n < 60 && !scene->GetItemEntities()[static_cast<size_t>(index)].IsHidden(); ++n) Tick();
  }
};

TEST_F(HOHud, AWordCountsDownToItsBareLabelThenGreys) {
  Play();
  EXPECT_EQ(Label("HOName1"), "a (2)");
  EXPECT_NEAR(TextOf("HOName1")->GetAlpha(), 1.0f, 1e-6);
  FindAndFade(0);
  EXPECT_EQ(Label("HOName1"), "a");
  EXPECT_NEAR(TextOf("HOName1")->GetAlpha(), 1.0f, 1e-6);
  FindAndFade(1);
  EXPECT_EQ(Label("HOName1"), "a");
  EXPECT_NEAR(TextOf("HOName1")->GetAlpha(), 0.2f, 1e-6);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying) << "b is still to find";
}

TEST_F(HOHud, TheGemCounterShowsItsPictureFromOneAndTheMultiplierFromTwo) {
  C_PlayerProgress* progress = Play();
  EXPECT_FALSE(Shown("gui_gem"));
  progress->AddGem(90);
  scene->UpdateGemTexts();
  EXPECT_TRUE(Shown("gui_gem"));
  EXPECT_EQ(Label("gui_gemactivetext"), "");
  progress->AddGem(91);
  scene->UpdateGemTexts();
  EXPECT_EQ(Label("gui_gemactivetext"), "x2");
  EXPECT_EQ(Label("gui_gemfoundtext"), "gemsfound 2/100");
}

TEST_F(HOHud, TheBagOpensForAFlightAndKeepsTheStateItHadBefore) {
  Play();
  // Closed before the flight: opened by it, closed by its landing.
  scene->SetBagState(C_ButtonEntity::kClicked, true);
  EXPECT_EQ(scene->GetBagButton().GetState(), C_ButtonEntity::kClicked);
  EXPECT_TRUE(scene->GetBagButton().IsDisabled());
  scene->SetBagState(C_ButtonEntity::kOver, false);  // no hover while disabled
  EXPECT_EQ(scene->GetBagButton().GetState(), C_ButtonEntity::kClicked);
  scene->SetBagState(C_ButtonEntity::kNormal, true);
  EXPECT_EQ(scene->GetBagButton().GetState(), C_ButtonEntity::kNormal);
  EXPECT_FALSE(scene->GetBagButton().IsDisabled());
  // Open before the flight (the bar shown): it stays open.
  scene->SetBagState(C_ButtonEntity::kClicked, false);
  scene->SetBagState(C_ButtonEntity::kClicked, true);
  scene->SetBagState(C_ButtonEntity::kNormal, true);
  EXPECT_EQ(scene->GetBagButton().GetState(), C_ButtonEntity::kClicked);
  EXPECT_FALSE(scene->GetBagButton().IsDisabled());
}

TEST_F(HOHud, AHintMarksTheFirstListedItemAndRecharges) {
  Play(40);
  EXPECT_FALSE(scene->GetHintButton().IsPlaying()) << "a full charge carried over";
  EXPECT_FALSE(scene->GetHintOnCaption().IsHidden());
  scene->GetItemEntities()[0].SetDisabled(true);  // as if found: the next one is marked
  ASSERT_TRUE(scene->HandleHudClick(TPoint(762, 547)));
  ASSERT_NE(scene->GetHintCircle(), nullptr);
  EXPECT_TRUE(scene->GetHintButton().IsPlaying());
  EXPECT_EQ(scene->GetHintButton().Frames().frame, 0);
  EXPECT_TRUE(scene->GetHintOnCaption().IsHidden());
  EXPECT_FALSE(scene->GetHintOffCaption().IsHidden());
  // Clicked while recharging: only the bubble.
  std::shared_ptr<TFxSprite> circle = scene->GetHintCircle();
  scene->HandleHudClick(TPoint(762, 547));
  EXPECT_EQ(std::string(scene->GetBubble().textId.View()), "bubble_help");
  EXPECT_EQ(scene->GetHintCircle(), circle);
  // A frame every 2 s: 41 steps, 82 s, until the hint is ready again.
  EXPECT_EQ(scene->GetHintButton().Frames().interval, 2000);
  uint32_t elapsed = 0;
  for (; elapsed < 9000; elapsed += 16) Tick(16);
  EXPECT_EQ(scene->GetHintButton().Frames().frame, 4) << "at 9 s, frame by frame";
  for (; elapsed < 81500; elapsed += 250) Tick(250);
  EXPECT_TRUE(scene->GetHintButton().IsPlaying()) << "still recharging at 81.5 s";
  EXPECT_EQ(scene->GetHintButton().Frames().frame, 40);
  for (; elapsed < 82500; elapsed += 250) Tick(250);
  EXPECT_FALSE(scene->GetHintButton().IsPlaying()) << "ready at 82.5 s";
  // A fast stepper shows the caption's change too.
  ASSERT_TRUE(scene->HandleHudClick(TPoint(762, 547)));
  scene->GetHintButton().Frames().interval = 10;
  for (int n = 0; n < 100 && scene->GetHintButton().IsPlaying(); ++n) Tick();
  Tick();
  EXPECT_FALSE(scene->GetHintButton().IsPlaying());
  EXPECT_FALSE(scene->GetHintOnCaption().IsHidden());
}

// With every listed object found (as if: the items disabled, their entries
// still open) the hint rings what is left to do where there is such a thing,
// and says why it rings nothing where there is none; it keeps its charge.
enum class Item { kNotHad, kCarried, kFlyingIn };
struct NothingListedCase {
  const char* what;
  int32_t hotspotCode;  // -1: no hotspot; kCarriedItem: the item carried or not
  Item item;
  bool fading;
  bool rung;
  const char* bubble;
};
constexpr int32_t kCarriedItem = -2;
void PrintTo(const NothingListedCase& c, std::ostream* os) { *os << c.what; }

class HOHintNothingListed : public HOHud, public ::testing::WithParamInterface<NothingListedCase> {};

TEST_P(HOHintNothingListed, RingsWhatIsLeftOrSaysWhyItCannot) {
  const NothingListedCase& c = GetParam();
  int32_t item = 0;
  while (!IsInventoryItem(item)) ++item;
  for (const char* name : {"t/a", "t/b", "t/h"}) Picture(name, 40, 40);
  std::vector<SceneElement> rows = {Item(0, "a"), Item(1, "a"), Item(2, "b")};
  rows[0].picture = rows[1].picture = "t/a";
  rows[2].picture = "t/b";
  if (c.hotspotCode != -1) {
    rows.push_back(Row(3, kElemHotspot, "hs_a", c.hotspotCode == kCarriedItem ? item : c.hotspotCode));
    rows.back().picture = "t/h";
    rows.back().pos = TPoint(300, 200);
  }
  stages.SetElements(kWordStage, rows);
  C_PlayerProgress* progress = NewGame(kWordStage);
  progress->SetHintProcess(40);
  Want({0, 2});
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  for (C_PictureEntity& found : scene->GetItemEntities()) found.SetDisabled(true);
  if (c.fading) scene->GetItemEntities()[2].SetAlphaSpeed(-0.08f);
  if (c.item == Item::kCarried) progress->GetInventory().AddItem(item);
  if (c.item == Item::kFlyingIn) {
    C_PictureEntity& found = scene->GetItemEntities()[2];
    found.SetCode(item);  // one that goes into the bag
    progress->GetInventory().StartFlight(&found, item);
  }

  ASSERT_TRUE(scene->HandleHudClick(TPoint(762, 547)));
  EXPECT_EQ(std::string(scene->GetBubble().textId.View()), c.bubble);
  const std::shared_ptr<TFxSprite>& ring = scene->GetHintCircle();
  ASSERT_EQ(ring != nullptr, c.rung);
  if (ring) {
    EXPECT_EQ(ring->GetRenderOffset().x, 320.0f) << "the middle of the hotspot";
    EXPECT_EQ(ring->GetRenderOffset().y, 220.0f);
  }
  EXPECT_FALSE(scene->GetHintButton().IsPlaying()) << "the charge is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HOHintNothingListed,
    ::testing::Values(
        NothingListedCase{"aBoardOpensAtAClick", 1011, Item::kNotHad, false, true, "bubble_puzzle"},
        NothingListedCase{"theHotspotTakesTheItemCarried", kCarriedItem, Item::kCarried, false, true, "bubble_hs"},
        NothingListedCase{"theHotspotTakesTheItemFlyingIn", kCarriedItem, Item::kFlyingIn, false, true, "bubble_hs"},
        NothingListedCase{"theHotspotTakesAnItemNotHad", kCarriedItem, Item::kNotHad, false, false, kHOHintLaterBubble},
        NothingListedCase{"aFoundObjectStillFades", -1, Item::kNotHad, true, false, kHOHintWaitBubble}),
    [](const ::testing::TestParamInfo<NothingListedCase>& info) { return std::string(info.param.what); });

TEST_F(HOHud, TheChargeCarriesOverAndATesterStartsCharged) {
  Play(25);
  EXPECT_EQ(scene->GetHintButton().Frames().frame, 25);
  EXPECT_TRUE(scene->GetHintButton().IsPlaying());
  EXPECT_FALSE(scene->GetHintOffCaption().IsHidden());
  manager->DoPopModal(Top()->GetSerialString());
  Tick();
  ASSERT_EQ(GetHOLogic(), nullptr);
  settings->SetTester(true);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(scene->GetHintButton().Frames().frame, 40);
  EXPECT_FALSE(scene->GetHintButton().IsPlaying());
}

TEST_F(HOHud, TheFirstVisitOfTheFirstSceneStartsWithTheHintReady) {
  Play(7, true);
  EXPECT_EQ(scene->GetHintButton().Frames().frame, 40);
  EXPECT_FALSE(scene->GetHintButton().IsPlaying());
  EXPECT_FALSE(scene->GetHintOnCaption().IsHidden());
}

}  // namespace
