// The scene build: lists by kind, plane values, the find list's slots, and
// what an opened visit does before play.
#include "game/shell/entities/clickplanes.h"
#include "hotesting.h"

namespace {

using HOBuild = HOSceneTest;

// A plane stores an element's position in its own list counted from 1, and 0 where nothing lies.
// The values are therefore not row ids: row 2 is the first item and reads 1.
TEST_F(HOBuild, EachKindGoesToItsListAndThePlanesHoldListPositionsInTableOrder) {
  Picture("t/a", 30, 30);
  Picture("t/b", 30, 30);
  Picture("t/gem", 20, 20);
  Picture("t/hs", 40, 40);
  std::vector<SceneElement> rows(10);
  rows[0] = Row(0, kElemBackground, "");
  rows[0].picture = "t/bg.jpg";
  rows[0].pos = TPoint(0, -5);
  rows[1] = Row(1, kElemPicture, "");
  rows[2] = Row(2, kElemItem, "a");
  rows[2].picture = "t/a";
  rows[2].pos = TPoint(100, 100);
  rows[3] = Row(3, kElemItem, "b");  // over a: the later one wins the pixels
  rows[3].picture = "t/b";
  rows[3].pos = TPoint(110, 110);
  rows[4] = Row(4, kElemGem, "gem");
  rows[4].picture = "t/gem";
  rows[4].pos = TPoint(300, 300);
  rows[5] = Row(5, kElemHotspot, "hs_a", 12);
  rows[5].picture = "t/hs";
  rows[5].pos = TPoint(400, 100);
  rows[6] = Row(6, kElemOverlay, "");
  rows[7] = Row(7, kElemFlame, "");
  rows[8] = Row(8, kElemWater, "");
  rows[9] = Row(9, kElemPiece, "");  // another screen's kind
  stages.SetElements(kWordStage, rows);
  NewGame(kWordStage);
  Want({2, 3});
  ASSERT_NE(Open(), nullptr);

  EXPECT_EQ(scene->GetPictureEntities().size(), 2u);  // picture and water
  // Gems share the list of the items: a, b and then the gem.
  ASSERT_EQ(scene->GetItemEntities().size(), 3u);
  EXPECT_EQ(scene->GetItemEntities()[2].GetValue(), 3) << "a gem";
  EXPECT_EQ(scene->GetHotspotEntities().size(), 1u);
  EXPECT_EQ(scene->GetOverlayEntities().size(), 1u);
  EXPECT_EQ(scene->GetFlameEntities().size(), 1u);
  // Only a covers this point, since b begins at 110; the next point lies in both and goes to b.
  EXPECT_EQ(GetClickId(TPoint(105, 105)), 1);
  EXPECT_EQ(GetClickId(TPoint(115, 115)), 2);
  EXPECT_EQ(GetClickId(TPoint(305, 305)), 3);
  // Hotspots have a plane and a count of their own, so the first one reads 1 here while the item
  // plane reads 0 at the same point.
  EXPECT_EQ(GetHotspotClickId(TPoint(410, 110)), 1);
  EXPECT_EQ(GetClickId(TPoint(410, 110)), 0);
  TWindow* background = root->FindChild("ho_bg", -1);
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->GetRect().left, 0);
  // The background window takes its place from the row, including a negative offset.
  EXPECT_EQ(background->GetRect().top, -5);
}

TEST_F(HOBuild, SixteenWordSlotsThenWaitingEntriesTakeFreedSlotsOneAtATime) {
  std::vector<SceneElement> rows;
  for (int id = 0; id < 18; ++id) rows.push_back(Item(id, stages.Text("w" + std::to_string(id))));
  // Row 18 is not in the wanted list below, yet it raises the count of the w0 entry because
  // entries go by name.
  rows.push_back(Item(18, "w0"));  // a second w0: that entry counts 2
  stages.SetElements(kWordStage, rows);
  NewGame(kWordStage);
  // Starting with 17 and 16 makes list order differ from id order: w0 becomes entry 2, and w14 and
  // w15 are the two entries left waiting.
  Want({17, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(scene->GetFindMode(), C_HOLogic::kFindWords);

  const std::vector<FindListEntry>& list = scene->GetFindList();
  ASSERT_EQ(list.size(), 18u);
  EXPECT_EQ(std::string(list[0].name.View()), "w17") << "wanted order";
  for (int e = 0; e < 16; ++e) EXPECT_EQ(list[static_cast<size_t>(e)].slot, e);
  EXPECT_EQ(list[16].slot, -1);
  EXPECT_EQ(list[17].slot, -1);
  EXPECT_EQ(list[2].remaining, 2);
  // The label adds the count when more than one is left; entry 2 shows in the third window.
  EXPECT_EQ(Label("HOName3"), "w0 (2)");
  EXPECT_EQ(Label("HOName1"), "w17");
  EXPECT_TRUE(Shown("HOName1"));
  EXPECT_FALSE(Shown("hoshape1"));

  // Items of a waiting entry cannot be found yet.
  EXPECT_FALSE(scene->ItemClick(15));
  // The first entry done: its slot goes to the first waiting entry.
  ASSERT_TRUE(scene->ItemClick(17));
  // The click is accepted at once, but the count may drop some ticks later, so the test waits for
  // it, up to 100 ticks.
  for (int n = 0; n < 100 && list[0].remaining > 0; ++n) Tick();
  EXPECT_EQ(list[0].remaining, 0);
  EXPECT_EQ(list[16].slot, 0);
  // One slot was freed, so only the first waiting entry moves up.
  EXPECT_EQ(list[17].slot, -1);
  EXPECT_EQ(Label("HOName1"), "w14") << "the waiting entry now shows in the freed slot";
  // Its goal burst goes to the slot it shows in, not to its list position.
  EXPECT_EQ(scene->FindListPosition(16), TVec2(210, 530));
  // Slot 5 lies one step of 110 across and one step of 16 down from slot 0.
  EXPECT_EQ(scene->FindListPosition(5), TVec2(210 + 110, 530 + 16));
}

TEST_F(HOBuild, SilhouetteEntriesOfCollectedItemsGetNoSlot) {
  std::vector<SceneElement> rows;
  for (int id = 0; id < 8; ++id) rows.push_back(Item(id, stages.Text("s" + std::to_string(id))));
  stages.SetElements(kShapeStage, rows);
  C_PlayerProgress* progress = NewGame(kShapeStage);
  Want({0, 1, 2, 3, 4, 5, 6, 7});
  // Removed before the visit opens, so the build already finds the entry done.
  progress->SetElementState(1, kElemStateRemoved);
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(scene->GetFindMode(), C_HOLogic::kFindShapes);

  const std::vector<FindListEntry>& list = scene->GetFindList();
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list[1].remaining, 0);
  EXPECT_EQ(list[1].slot, -1);
  // Entry 1 is done and uses up no slot, so entries 2 to 6 move up to slots 1 to 5. The six slots
  // are then full and entry 7 waits. Both have -1, and only the remaining count tells a done entry
  // from a waiting one.
  const int expected[] = {0, -1, 1, 2, 3, 4, 5, -1};
  for (int e = 0; e < 8; ++e) EXPECT_EQ(list[static_cast<size_t>(e)].slot, expected[e]) << e;
  EXPECT_EQ(list[2].elementId, 2);
  EXPECT_TRUE(Shown("hoshape1"));
  EXPECT_FALSE(Shown("HOName1"));
  EXPECT_TRUE(scene->IsOnShownList("s0", 0));
  // s7 is still wanted, but without a slot it does not count as shown.
  EXPECT_FALSE(scene->IsOnShownList("s7", 7));
}

TEST_F(HOBuild, AFinishedVisitReopenedIsWonWithoutTheFade) {
  stages.SetElements(kWordStage, {Item(0, "a"), Item(1, "b")});
  C_PlayerProgress* progress = NewGame(kWordStage);
  Want({0, 1});
  // Both wanted items are found before the visit opens, so there is nothing left to play.
  progress->RegisterFoundElement(0);
  progress->RegisterFoundElement(1);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateWon);
  EXPECT_TRUE(scene->IsFinishPending());
  // The fade-out alone: 41 steps, no fade-in before it.
  ASSERT_TRUE(TicksUntilClosed(60));
  EXPECT_EQ(progress->GetOutcome(), kOutcomeSceneWon);
  EXPECT_TRUE(progress->GetStageProgress(kWordStage).done);
}

TEST_F(HOBuild, AVisitWhoseFindListWasNeverPickedHasItPickedOnFirstOpening) {
  std::vector<SceneElement> rows;
  for (int id = 0; id < 6; ++id) rows.push_back(Item(id, stages.Text("d" + std::to_string(id))));
  stages.SetElements(kWordStage, rows);
  // Fewer than the six rows, so a list of four shows that the pick follows findCount and does not
  // simply take every item.
  stages[kWordStage].findCount = 4;
  C_PlayerProgress* progress = NewGame(kWordStage);
  // As loaded from a save made while the stage had no tables.
  *progress->GetCurrentStageProgress() = StageProgress();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(scene->GetFindList().size(), 4u);
  // An empty find list would otherwise look like a finished one, as in the test above, and the
  // visit would be won on opening.
  EXPECT_EQ(scene->GetState(), C_General::kStateFadingIn) << "played, not won at once";
  EXPECT_TRUE(progress->GetStageProgress(kWordStage).IsActive());
  EXPECT_TRUE(LogHas("had no find list picked"));
}

}  // namespace
