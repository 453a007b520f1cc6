// The visit's states: the ways out and their outcomes, the win dialog's
// message, the pause, and completion seen only with the scene on top.
#include <filesystem>

#include "core/script/scripttestkit.h"
#include "game/app/gameentry.h"
#include "hotesting.h"

namespace {

class HOStates : public HOSceneTest {
 protected:
  // A visit of two items, a at row 0 and b at row 1, and a shown hotspot at
  // row 2; played once the fade-in is over.
  C_PlayerProgress* Play(int32_t winDialog = -1) {
    SceneElement hotspot = Row(2, kElemHotspot, "hs_x", 40);
    stages.SetElements(kWordStage, {Item(0, "a"), Item(1, "b"), hotspot});
    stages[kWordStage].winDialog = winDialog;
    C_PlayerProgress* progress = NewGame(kWordStage);
    Want({0, 1});
    EXPECT_NE(Open(), nullptr);
    EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    return progress;
  }
  // Every listed item found and the hotspot used up, without running the test.
  void FinishEverything() {
    C_PlayerProgress* progress = GetPlayerProgress();
    for (int id : {0, 1}) progress->RegisterFoundElement(id);
    for (const FindListEntry& entry : scene->GetFindList()) const_cast<FindListEntry&>(entry).remaining = 0;
    for (C_PictureEntity& item : scene->GetItemEntities()) item.SetHidden(true);
  }
  void UseUpHotspot() { scene->GetHotspotEntities()[0].SetAlphaSpeed(-0.08f).SetAlpha(0); }
};

TEST_F(HOStates, TheThreeWaysOutStoreTheirOutcomesAndTheHintCharge) {
  struct Way {
    const char* name;
    void (*leave)(C_HOLogic&);
    int32_t outcome;
  };
  const Way ways[] = {
      {"quit", [](C_HOLogic& s) { s.SendGameMessage("quit"); }, kOutcomeQuitToMenu},
      {"won", [](C_HOLogic& s) { s.SetFinishPending(true); }, kOutcomeSceneWon},
      {"map", [](C_HOLogic& s) { s.ClickMap(); }, kOutcomeToMap},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    C_PlayerProgress* progress = Play();
    scene->GetHintButton().SetFrame(17);
    scene->GetHintButton().Stop();
    way.leave(*scene);
    ASSERT_TRUE(TicksUntilClosed());
    EXPECT_EQ(progress->GetOutcome(), way.outcome);
    EXPECT_EQ(progress->GetHintProcess(), 17);
    EXPECT_EQ(progress->GetStageProgress(kWordStage).done != 0, way.outcome == kOutcomeSceneWon);
    EXPECT_EQ(Top(), root) << "every screen above the root closed";
  }
}

TEST_F(HOStates, TheMapButtonWorksOnlyWhilePlaying) {
  Play();
  scene->SetState(C_HOLogic::kStatePenalty);
  scene->ClickMap();
  EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitNone);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePenalty);
}

TEST_F(HOStates, EndOfWinDialogActsOnlyWhileTheWinDialogIsOpen) {
  C_PlayerProgress* progress = Play(1);
  scene->SendGameMessage("endofwindialog");
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  EXPECT_FALSE(scene->IsFinishPending());

  FinishEverything();
  UseUpHotspot();
  ASSERT_GT(TicksUntil(C_HOLogic::kStateWinDialog), 0);
  EXPECT_EQ(TopName(), "scripts/windialog.lua");
  EXPECT_EQ(Eval("gWinDialogStringID"), "dialog_win_enc");
  // The dialog's message reaches the scene, which binds it again before the dialog.
  Command("SendGameMessage('endofwindialog')");
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateWon);
  EXPECT_TRUE(scene->IsFinishPending());
  manager->DoPopModal(Top()->GetSerialString());
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(progress->GetOutcome(), kOutcomeSceneWon);
}

TEST_F(HOStates, AWinDialogClosedWithoutItsMessageStillEndsTheVisit) {
  C_PlayerProgress* progress = Play(1);
  FinishEverything();
  UseUpHotspot();
  ASSERT_GT(TicksUntil(C_HOLogic::kStateWinDialog), 0);
  manager->DoPopModal(Top()->GetSerialString());
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(progress->GetOutcome(), kOutcomeSceneWon);
  EXPECT_TRUE(LogHas("the win dialog closed without \"endofwindialog\""));
}

// Nor does a late frame, whose steps after the one that opened the win
// dialog find it open above them: the visit waits for its OK.
TEST_F(HOStates, ALateFrameLeavesTheWinDialogOpenUntilItsOK) {
  C_PlayerProgress* progress = Play(1);
  FinishEverything();
  UseUpHotspot();
  for (int n = 0; n < 100 && TopName() != "scripts/windialog.lua"; ++n) Tick(50);
  ASSERT_EQ(TopName(), "scripts/windialog.lua");
  for (int n = 0; n < 5; ++n) Tick(50);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateWinDialog);
  EXPECT_EQ(TopName(), "scripts/windialog.lua") << "the visit is not ending under its dialog";
  EXPECT_FALSE(LogHas("closed without"));
  Command("SendGameMessage('endofwindialog')");
  manager->DoPopModal(Top()->GetSerialString());
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(progress->GetOutcome(), kOutcomeSceneWon);
  EXPECT_FALSE(LogHas("closed without"));
}

// A win dialog that cannot open leaves no screen above the scene that nobody
// could close: the visit ends as won.
TEST_F(HOStates, AWinDialogThatCannotOpenStillEndsTheVisit) {
  for (const char* script : {"error('broken')", "-- makes no window", ""}) {
    SCOPED_TRACE(script);
    if (*script)
      data.Write("scripts/windialog.lua", script);
    else
      std::filesystem::remove(data.Root() / "scripts/windialog.lua");
    C_PlayerProgress* progress = Play(1);
    FinishEverything();
    UseUpHotspot();
    ASSERT_TRUE(TicksUntilClosed()) << "above the scene: " << TopName();
    EXPECT_EQ(progress->GetOutcome(), kOutcomeSceneWon);
    EXPECT_TRUE(LogHas("\"scripts/windialog.lua\""));
  }
}

// Nor does a pause screen that cannot open: the visit plays on.
TEST_F(HOStates, APauseScreenThatCannotOpenLetsThePlayGoOn) {
  for (const char* script : {"error('broken')", "-- makes no window", ""}) {
    SCOPED_TRACE(script);
    if (*script)
      data.Write("scripts/pause.lua", script);
    else
      std::filesystem::remove(data.Root() / "scripts/pause.lua");
    Play();
    scene->ClickMenu();
    EXPECT_EQ(TopName(), "hogame");
    Tick();
    EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
    manager->DoPopModal(Top()->GetSerialString());
    Tick();
  }
}

TEST_F(HOStates, EndOfPauseEndsASceneCompletedUnderThePause) {
  C_PlayerProgress* progress = Play();
  FinishEverything();
  Push("pause");
  scene->GetHotspotEntities()[0].SetHidden(true);  // used up while the pause was open
  Tick();
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  scene->SendGameMessage("endofpause");
  EXPECT_TRUE(scene->IsFinishPending());
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateComplete);
  manager->DoPopModal(Top()->GetSerialString());
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(progress->GetOutcome(), kOutcomeSceneWon);
}

TEST_F(HOStates, AFadeUnderAnOpenPuzzleLeavesThePuzzleStateAlone) {
  C_PlayerProgress* progress = Play();
  FinishEverything();
  progress->SetScenePuzzleIndex(3);
  scene->SetState(C_HOLogic::kStateScenePuzzle);
  Push("puzzle");
  UseUpHotspot();  // its fade ends in a frame drawn under the puzzle
  for (int n = 0; n < 5; ++n) Tick();
  EXPECT_TRUE(scene->GetHotspotEntities()[0].IsHidden());
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateScenePuzzle);
  EXPECT_FALSE(scene->IsFinishPending());
  // The puzzle ends: the scene plays on, then finds itself complete.
  progress->SetScenePuzzleIndex(-1);
  manager->DoPopModal(Top()->GetSerialString());
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(progress->GetOutcome(), kOutcomeSceneWon);
}

// A visit whose one listed item becomes an inventory item.
class HOFlights : public HOSceneTest {
 protected:
  int32_t Play() {
    int32_t item = 0;
    while (!IsInventoryItem(item)) ++item;
    Picture("t/key", 40, 40);
    SceneElement key = Item(0, "key", item);
    key.picture = "t/key";
    stages.SetElements(kWordStage, {key, Item(1, "other")});
    stages[kWordStage].winDialog = -1;
    NewGame(kWordStage);
    Want({0});
    EXPECT_NE(Open(), nullptr);
    EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    return item;
  }
};

TEST_F(HOFlights, TheWonExitLandsAnItemStillFlying) {
  const int32_t item = Play();
  ASSERT_TRUE(scene->ItemClick(0));
  C_Inventory& bar = GetPlayerProgress()->GetInventory();
  ASSERT_TRUE(bar.IsBusy());
  scene->SetFinishPending(true);  // the tester's "q"
  ASSERT_TRUE(TicksUntilClosed());
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), kOutcomeSceneWon);
  EXPECT_TRUE(bar.IsCarried(item));
  EXPECT_FALSE(bar.IsBusy());
}

// Closing the game with the visit open saves it as if the flight had ended.
TEST_F(HOFlights, ClosingTheGameLandsAFlyingItemAndSavesItCarried) {
  settings->CreateNewUser("Ann");
  const int user = settings->GetCurrentUser();
  ASSERT_GE(user, 0);
  const int32_t item = Play();
  ASSERT_TRUE(scene->ItemClick(0));
  ASSERT_TRUE(GetPlayerProgress()->GetInventory().IsBusy());
  ASSERT_FALSE(GetPlayerProgress()->GetInventory().IsCarried(item));

  GameShutdown();
  settings = CreateUserSettings();
  C_PlayerProgress* progress = CreatePlayerProgress(stages.data());
  ASSERT_TRUE(progress->Load(user));
  EXPECT_EQ(progress->GetCurrentStageIndex(), kWordStage);
  EXPECT_TRUE(progress->GetInventory().IsCarried(item));
  EXPECT_FALSE(progress->GetInventory().IsBusy());
}

// The game closed on the map after the visit was left for it: the shutdown
// saves nothing outside a scene, so the visit's finds are saved on the way out.
TEST_F(HOFlights, AVisitLeftForTheMapIsSavedWithItsFindsAndItsBar) {
  settings->CreateNewUser("Ann");
  const int user = settings->GetCurrentUser();
  ASSERT_GE(user, 0);
  const int32_t item = Play();
  ASSERT_TRUE(scene->ItemClick(0));
  scene->ClickMap();
  ASSERT_TRUE(TicksUntilClosed());
  ASSERT_EQ(GetPlayerProgress()->GetOutcome(), kOutcomeToMap);
  GetPlayerProgress()->AdvanceStage();

  GameShutdown();
  settings = CreateUserSettings();
  C_PlayerProgress* progress = CreatePlayerProgress(stages.data());
  ASSERT_TRUE(progress->Load(user));
  EXPECT_EQ(progress->GetCurrentStageIndex(), kWordStage);
  EXPECT_EQ(progress->GetStageProgress(kWordStage).found, 1);
  EXPECT_EQ(progress->GetStageProgress(kWordStage).elementStates[0], kElemStateRemoved);
  EXPECT_TRUE(progress->GetInventory().IsCarried(item));
}

TEST_F(HOFlights, TheLastFindEndsTheVisitOnlyOnceItsFlightHasLanded) {
  const int32_t item = Play();
  ASSERT_TRUE(scene->ItemClick(0));
  C_Inventory& bar = GetPlayerProgress()->GetInventory();
  for (int n = 0; n < 60 && scene->GetFindList()[0].remaining > 0; ++n) Tick();
  ASSERT_EQ(scene->GetFindList()[0].remaining, 0);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying) << "still flying";
  EXPECT_TRUE(bar.IsBusy());
  ASSERT_TRUE(TicksUntilClosed(600));
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), kOutcomeSceneWon);
  EXPECT_TRUE(bar.IsCarried(item));
}

// Every listed item found: a close-up hotspot still shown keeps the visit
// from its end, except the plan kind (group 17000), which may stay.
TEST_F(HOStates, OnlyThePlansCloseUpMayStayShownAtTheEnd) {
  for (const int32_t group : {17000, 17001, 17002}) {
    SCOPED_TRACE(group);
    SceneElement closeUp = Row(1, kElemHotspotState, "hs_plan", 9000);
    closeUp.group = group;
    stages.SetElements(kWordStage, {Item(0, "a"), closeUp});
    NewGame(kWordStage);
    Want({0});
    ASSERT_NE(Open(), nullptr);
    ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    ASSERT_FALSE(scene->GetHotspotEntities()[0].IsHidden());
    GetPlayerProgress()->RegisterFoundElement(0);
    for (const FindListEntry& entry : scene->GetFindList()) const_cast<FindListEntry&>(entry).remaining = 0;
    EXPECT_EQ(scene->IsSceneComplete(), group == 17000);
    scene->SendGameMessage("quit");
    ASSERT_TRUE(TicksUntilClosed());
  }
}

TEST_F(HOStates, OtherMessagesChangeNothing) {
  Play();
  for (const char* message : {"", "QUIT", "endofwindialog ", "back"}) scene->SendGameMessage(message);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
  EXPECT_EQ(scene->GetExitReason(), C_HOLogic::kExitNone);
}

}  // namespace
