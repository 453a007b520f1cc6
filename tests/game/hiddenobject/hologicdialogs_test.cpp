// Dialogs over the scene: the start dialog once per stage, reward and dialog
// objects, labels that reach the dialog as they are, and a dialog that goes
// without its message.
#include "core/windows/windowmanager.h"
#include "hotesting.h"

namespace {

class HODialogs : public HOSceneTest {
 protected:
  void SetUp() override {
    HOSceneTest::SetUp();
    for (const char* name : {"ingamedialog.lua", "hotspotdialog.lua"})
      data.Write(std::string("scripts/") + name, ReadWholeFile(std::string(QZ_DATA_SCRIPTS "/") + name));
  }
  // A word visit of one item; a dialog object (code 1101, group `group`) at
  // row 1 when group is set. The tutorial question has no script here.
  C_PlayerProgress* Open(const char* startDialog, int32_t group = -1) {
    Picture("t/a", 40, 40);
    SceneElement a = Item(0, "a");
    a.picture = "t/a";
    a.pos = TPoint(100, 100);
    std::vector<SceneElement> rows = {a};
    if (group != -1) {
      SceneElement d = Item(1, "d", 1101);
      d.picture = "t/a";
      d.pos = TPoint(300, 100);
      d.group = group;
      rows.push_back(d);
    }
    stages.SetElements(kWordStage, rows);
    stages[kWordStage].startDialog = startDialog;
    stages[kWordStage].startDialogHead = *startDialog ? 0 : -1;
    stages[kWordStage].dialogHead = 0;
    C_PlayerProgress* progress = NewGame(kWordStage);
    Want(group != -1 ? std::initializer_list<int>{0, 1} : std::initializer_list<int>{0});
    EXPECT_NE(HOSceneTest::Open(), nullptr);
    return progress;
  }
};

TEST_F(HODialogs, TheStartDialogShowsItsLabelAsItIsOncePerStage) {
  const char* label = "it's a \"quote\"') os.exit(1) --";
  C_PlayerProgress* progress = Open(label);
  ASSERT_GT(TicksUntil(C_HOLogic::kStateDialogOpen), 0);
  EXPECT_EQ(TopName(), "scripts/ingamedialog.lua");
  EXPECT_EQ(Label("ingamedialogtext"), label);
  EXPECT_EQ(Eval("gIngameDialogHead"), std::string(progress->GetStagePortraitPicture().View()));
  EXPECT_FALSE(progress->IsStartDialogPending());

  Command("SendGameMessage('endofingamedialog')");
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateDialogDone);
  manager->DoPopModal(Top()->GetSerialString());
  EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);

  EXPECT_FALSE(scene->ShowStartDialog()) << "once per stage";
}

TEST_F(HODialogs, ADialogGoneWithoutItsMessageLetsTheVisitGoOn) {
  Open("startdialog_room1");
  ASSERT_GT(TicksUntil(C_HOLogic::kStateDialogOpen), 0);
  manager->DoPopModal(Top()->GetSerialString());
  EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying, 3), 0);
  EXPECT_TRUE(LogHas("an in-scene dialog closed without \"endofingamedialog\""));
}

// A late frame makes the scene take several steps at once: the steps after
// the one that opened the dialog find it open above them, not closed.
TEST_F(HODialogs, ALateFrameLeavesTheStartDialogOpenUntilItsOK) {
  Open("startdialog_room1");
  for (int n = 0; n < 100 && TopName() != "scripts/ingamedialog.lua"; ++n) Tick(50);
  ASSERT_EQ(TopName(), "scripts/ingamedialog.lua");
  for (int n = 0; n < 5; ++n) Tick(50);
  EXPECT_EQ(scene->GetState(), C_HOLogic::kStateDialogOpen);
  EXPECT_EQ(TopName(), "scripts/ingamedialog.lua");
  EXPECT_FALSE(LogHas("closed without")) << "the dialog is still up";
  Command("SendGameMessage('endofingamedialog')");
  manager->DoPopModal(Top()->GetSerialString());
  EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  EXPECT_FALSE(LogHas("closed without"));
}

TEST_F(HODialogs, ADialogObjectOpensItsDialogOnlyForTheDialogGroups) {
  for (int32_t group : {18103, 18200}) {
    SCOPED_TRACE(group);
    Open("", group);
    ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    ASSERT_TRUE(scene->ItemClick(1));
    EXPECT_EQ(GetPlayerProgress()->GetInventory().GetCarried().size(), 0u) << "a dialog object is not carried";
    if (group == 18103) {
      EXPECT_EQ(TopName(), "scripts/hotspotdialog.lua") << ReadWholeFile(GetLogPath().CStr());
      EXPECT_EQ(Label("hotspotdialogtext"), "hs_port1_dialog");
      EXPECT_EQ(Eval("gIngameDialogHead"), "graphics/gui_heads/gui_head_centaur");
      Command("SendGameMessage('endofingamedialog')");
      manager->DoPopModal(Top()->GetSerialString());
      EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
    } else {
      EXPECT_EQ(TopName(), "hogame");
    }
    EXPECT_FALSE(scene->ShowHotspotDialog(18099));
    EXPECT_FALSE(scene->ShowHotspotDialog(18105));
    manager->DoPopModal(Top()->GetSerialString());
    Tick();
  }
}

TEST_F(HODialogs, ARewardOpensItsDialogOverTheScene) {
  Open("");
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  EXPECT_TRUE(scene->ShowIngameDialog("reward_gem100", "graphics/gui_heads/x"));
  EXPECT_EQ(TopName(), "scripts/ingamedialog.lua");
  EXPECT_EQ(Label("ingamedialogtext"), "reward_gem100");
  TWindow* ok = root->FindChild("ingamedialogok", -1);
  ASSERT_NE(ok, nullptr);
  ClickAt(MiddleOf(*ok));
  EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  EXPECT_EQ(TopName(), "hogame") << "OK closed it";
}

// Without the dialog's script nothing opens, and the screen script's thread
// goes on (a failed DoModal would have ended it).
class HODialogsMissing : public HODialogs {
 protected:
  void SetUp() override { HOSceneTest::SetUp(); }
};

TEST_F(HODialogsMissing, AMissingDialogScriptOpensNothingAndPlayGoesOn) {
  Open("startdialog_room1");
  EXPECT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  EXPECT_EQ(TopName(), "hogame");
  EXPECT_TRUE(LogHas("\"scripts/ingamedialog.lua\" is missing"));
  Command("gAfter = 1");
  EXPECT_EQ(Eval("gAfter"), "1");
}

}  // namespace
