// The game's own visit script: the real screen with every window it looks
// for; the win dialog and the pause talk to the scene.
#include <cstdio>

#include "core/windows/windowmanager.h"
#include "game/content/names/contentnames.h"
#include "hotesting.h"

namespace {

// Runs a visit on the shipped Lua scripts, which SetUp puts into the test's data, so a window or
// command renamed in a script fails here.
class HOGameScript : public HOSceneTest {
 protected:
  void SetUp() override {
    HOSceneTest::SetUp();
    for (const char* name : {"hogame.lua", "windialog.lua", "pause.lua"})
      data.Write(std::string("scripts/") + name, ReadWholeFile(std::string(QZ_DATA_SCRIPTS "/") + name));
  }
  // Sets up eighteen items, w0 to w17, wanted in id order, which is more than the word slots can
  // show, so each slot has a word. It only prepares the visit; the test still has to call Open().
  C_PlayerProgress* WordVisit() {
    std::vector<SceneElement> rows;
    for (int id = 0; id < 18; ++id) rows.push_back(Item(id, stages.Text("w" + std::to_string(id))));
    stages.SetElements(kWordStage, rows);
    C_PlayerProgress* progress = NewGame(kWordStage);
    Want({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    return progress;
  }
  void CloseAll() {
    while (manager->GetTopModal() != root) manager->PopModal();
    Frame();
  }
  // Left and top edges count as inside, right and bottom edges do not, so a point on the border of
  // two touching windows belongs to one of them. A missing window also gives false, so a negative
  // check proves something only once the window is known to exist.
  bool Inside(const char* window, const TVec2& point) {
    TWindow* w = root->FindChild(window, -1);
    if (!w) return false;
    const TRect r = w->GetScreenRect();
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
  }
};

TEST_F(HOGameScript, TheRealScreenHasEveryWindowTheSceneLooksForAndItsListPointsFallInTheirSlots) {
  WordVisit();
  ASSERT_NE(Open(), nullptr) << ReadWholeFile(GetLogPath().CStr());
  for (const char* name : {kHOCover, kHOBackgroundWindow, kHOItemFoundText, kHOGemFoundText, kHOGemPicture,
                           kHOGemActiveText, kHOInventoryBackground, kHOInventoryText, kHOInventoryLeft,
                           kHOInventoryRight, kHOHeadWindow, kHOHintTextWindow, kHOMousePosText})
    EXPECT_NE(root->FindChild(name, -1), nullptr) << name;
  char name[32];
  for (int slot = 0; slot < C_HOLogic::kNameSlots; ++slot) {
    // Slots count from 0 and the window names from 1: slot 0 is HOName1.
    std::snprintf(name, sizeof name, kHONameSlotFormat, slot + 1);
    ASSERT_NE(TextOf(name), nullptr) << name;
    EXPECT_TRUE(Inside(name, scene->FindListPosition(slot))) << name << ": the goal burst lands on its word";
    // Compares with the slots already passed, whose windows the ASSERT above has shown to exist;
    // the point of slot 2 is tried against slots 0 and 1.
    for (int other = 0; other < slot; ++other) {
      char earlier[32];
      std::snprintf(earlier, sizeof earlier, kHONameSlotFormat, other + 1);
      EXPECT_FALSE(Inside(earlier, scene->FindListPosition(slot))) << name << " inside " << earlier;
    }
  }
  EXPECT_EQ(Label("HOName1"), "w0");
  for (int slot = 0; slot < C_HOLogic::kShapeSlots; ++slot) {
    std::snprintf(name, sizeof name, kHOShapeSlotFormat, slot + 1);
    TWindow* shape = root->FindChild(name, -1);
    ASSERT_NE(shape, nullptr) << name;
    EXPECT_FALSE(Shown(name)) << "a word visit hides the silhouettes";
    const TRect r = shape->GetScreenRect();
    EXPECT_GE(r.top, 510) << name << " lies in the strip";
  }
  // The map button leaves for the map once the visit plays.
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  Command("ClickMap()");
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), kOutcomeToMap);
}

// The strip's menu control opens the pause at once, with the bag closed or
// open: its command runs while the screen script is busy, and the screen
// it asks for opens as the command ends.
TEST_F(HOGameScript, TheMenuControlOpensThePause) {
  WordVisit();
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  // Both passes use the same visit, so the second also shows that the pause can open again after a
  // resume.
  for (bool bagOpen : {false, true}) {
    SCOPED_TRACE(bagOpen ? "bag open" : "bag closed");
    scene->ShowInventoryBar(bagOpen);
    ClickWindow("ho_menu");
    ASSERT_EQ(TopName(), "scripts/pause.lua");
    ClickWindow("resume");
    ASSERT_EQ(TopName(), "hogame");
    // Zero ticks is accepted here, unlike the checks after Open(), because the scene may already
    // be playing when the pause closes.
    EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), -1);
  }
  // Read after the loop, so it covers both passes.
  EXPECT_FALSE(LogHas("did not open"));
}

// Every visit has its tables; a stage that has none is reported and can
// only be left, never won.
TEST_F(HOGameScript, AStageWithoutItsTableIsReportedAndNeverWon) {
  stages.SetElements(kWordStage, {});
  NewGame(kWordStage);
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  EXPECT_NE(ReadWholeFile(GetLogPath().CStr()).find("ERROR: stage " + std::to_string(kWordStage) + " has no scene table"),
            std::string::npos);
  // Sixty ticks of 16 ms, nearly a second of play, in which an empty find list could be mistaken
  // for a finished one.
  for (int i = 0; i < 60; ++i) Tick();
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying) << "nothing to find wins nothing";
  Command("ClickMap()");
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), kOutcomeToMap);
  // Leaving by the map must not mark the stage as done.
  EXPECT_FALSE(GetPlayerProgress()->GetStageProgress(kWordStage).done);
}

TEST_F(HOGameScript, TheWinDialogShowsItsTextAndItsOkEndsTheVisit) {
  WordVisit();
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  // Every listed object found: the completion opens the dialog.
  scene->CollectAllListed();
  // The limit of 600 ticks, about 9.6 s, leaves time for the collected items to be dealt with
  // before the dialog comes.
  ASSERT_GT(TicksUntil(C_HOLogic::kStateWinDialog, 600), 0);
  TText* text = TextOf("windialogtext");
  ASSERT_NE(text, nullptr);
  // Asks only for some text, so the wording can change without breaking the test.
  EXPECT_FALSE(text->GetLabel().IsEmpty());
  ClickWindow("windialogok");
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), kOutcomeSceneWon);
  EXPECT_TRUE(GetPlayerProgress()->GetStageProgress(kWordStage).done);
}

TEST_F(HOGameScript, ThePausesMenuButtonQuitsTheVisitAndItsResumeGoesOn) {
  WordVisit();
  ASSERT_NE(Open(), nullptr);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  scene->ClickMenu();
  Tick();
  ASSERT_NE(root->FindChild("resume", -1), nullptr);
  ClickWindow("resume");
  for (int i = 0; i < 3; ++i) Tick();
  // The resume button belongs to the pause, so its absence shows that the pause has closed.
  EXPECT_EQ(root->FindChild("resume", -1), nullptr);
  // The same scene object must still be the current one: resuming continues the visit and does not
  // build a new one.
  ASSERT_EQ(GetHOLogic(), scene);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);

  scene->ClickMenu();
  Tick();
  ASSERT_NE(root->FindChild("menu", -1), nullptr);
  ClickWindow("menu");
  ASSERT_TRUE(TicksUntilClosed());
  // Quitting from the pause has its own outcome, distinct from the map button's kOutcomeToMap.
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), kOutcomeQuitToMenu);
}

}  // namespace
