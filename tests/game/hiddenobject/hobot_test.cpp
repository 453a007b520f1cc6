// The bot plays a silhouette visit on the game's visit script through window
// events to its win: every listed object clicked where its mask shows, the
// list refilled as slots free, an unlisted object lying over part of one. It
// uses a carried item from the bar's second page on the hotspot it fits.
#include "core/windows/windowmanager.h"
#include "game/hiddenobject/hobot.h"
#include "hotesting.h"

namespace {

class HOBotTest : public HOSceneTest {
 protected:
  void SetUp() override {
    HOSceneTest::SetUp();
    for (const char* name : {"hogame.lua", "windialog.lua", "pause.lua"})
      data.Write(std::string("scripts/") + name, ReadWholeFile(std::string(QZ_DATA_SCRIPTS "/") + name));
  }
};

TEST_F(HOBotTest, WinsASilhouetteVisitByClickingEveryListedObject) {
  // Eight listed objects (more than the six slots) and an unlisted one over
  // the right half of the first.
  std::vector<SceneElement> rows;
  for (int id = 0; id < 9; ++id) {
    const std::string picture = "t/o" + std::to_string(id);
    Picture(picture, 40, 40);
    SceneElement row = Item(id, stages.Text("o" + std::to_string(id)));
    row.picture = stages.Text(picture);
    row.pos = id == 8 ? TPoint(120, 100) : TPoint(100 + 60 * id, 100 + 30 * (id % 3));
    rows.push_back(row);
  }
  stages.SetElements(kShapeStage, rows);
  NewGame(kShapeStage);
  Want({0, 1, 2, 3, 4, 5, 6, 7});
  ASSERT_NE(Open(), nullptr) << ReadWholeFile(GetLogPath().CStr());
  ASSERT_EQ(scene->GetFindMode(), C_HOLogic::kFindShapes);
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);

  TPoint at;
  ASSERT_TRUE(HOBot::PointOf(*scene, 0, at));
  EXPECT_LT(at.x, 120) << "the first object's visible half";

  HOBot bot([this](const TPoint& point) { ClickAt(point); });
  for (int frame = 0; frame < 3000 && GetHOLogic(); ++frame) {
    if (TWindow* ok = root->FindChild("windialogok", -1)) {
      ClickAt(MiddleOf(*ok));
    } else if (scene->GetState() == C_HOLogic::kStatePlaying && frame % 20 == 0) {
      bot.Step(*scene);
    }
    Tick();
  }
  EXPECT_EQ(GetHOLogic(), nullptr) << "the visit ends";
  EXPECT_EQ(bot.failures, std::vector<std::string>{});
  EXPECT_EQ(bot.clicks, 8) << "one click per object";
  int32_t toFind = 0, found = 0;
  GetPlayerProgress()->GetFoundCounts(toFind, found);
  EXPECT_EQ(found, 8);
  EXPECT_EQ(GetPlayerProgress()->GetOutcome(), kOutcomeSceneWon);
  EXPECT_TRUE(GetPlayerProgress()->GetStageProgress(kShapeStage).done);
  EXPECT_EQ(GetPlayerProgress()->GetElementState(8), 0) << "the unlisted object stays";
}

TEST_F(HOBotTest, UsesAnItemFromTheBarsSecondPageOnTheHotspotItFits) {
  std::vector<int32_t> carried;
  for (int32_t item = 0; carried.size() < 9; ++item)
    if (IsInventoryItem(item)) carried.push_back(item);
  const int32_t used = carried.back();
  Picture("t/hs", 60, 60);
  SceneElement hotspot = Row(1, kElemHotspot, "hs_x", used);
  hotspot.picture = stages.Text("t/hs");
  hotspot.pos = TPoint(300, 200);
  stages.SetElements(kWordStage, {Item(0, "a"), hotspot});
  NewGame(kWordStage);
  Want({0});
  C_Inventory& bar = GetPlayerProgress()->GetInventory();
  for (int32_t item : carried) bar.AddItem(item);
  ASSERT_NE(Open(), nullptr) << ReadWholeFile(GetLogPath().CStr());
  ASSERT_GT(TicksUntil(C_HOLogic::kStatePlaying), 0);
  ASSERT_EQ(HOBot::HotspotFor(*scene, carried.front()), -1);
  ASSERT_EQ(HOBot::HotspotFor(*scene, used), 0);

  HOBot bot([this](const TPoint& point) { ClickAt(point); });
  for (int frame = 0; frame < 600 && bar.IsCarried(used); ++frame) {
    if (frame % 20 == 0 && !bot.UseStep(*scene, used)) break;
    Tick();
  }
  EXPECT_EQ(bot.failures, std::vector<std::string>{});
  EXPECT_EQ(bot.clicks, 4) << "the bag, the page arrow, the item, the hotspot";
  EXPECT_FALSE(bar.IsCarried(used));
  EXPECT_EQ(bar.GetCarried().size(), 8u);
  EXPECT_EQ(bar.GetHeldItem(), -1);
  EXPECT_EQ(GetPlayerProgress()->GetElementState(1), kElemStateRemoved);
  EXPECT_FALSE(bot.UseStep(*scene, used)) << "nothing left to do";
}

}  // namespace
