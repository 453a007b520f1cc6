#pragma once
// The hidden-object screen headless on the window script, over a stage table
// of the game's in which stage 2 (a word visit) and stage 15 (made a
// silhouette visit) hold the test's element rows. The screen script is the
// test's own: the strip's windows, the cover and the scene window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/widgets/image.h"
#include "core/widgets/text.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progresstesting.h"
#include "game/shell/shellscreentesting.h"
#include "support/testpicture.h"

constexpr int kWordStage = 2;
constexpr int kShapeStage = 15;

class HOSceneTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    data.Write("scripts/screenparts.lua", ReadWholeFile(QZ_DATA_SCRIPTS "/screenparts.lua"));
    data.Write("scripts/hogame.lua", kSceneScript);
    // The win dialog opens above the scene; the test closes it.
    data.Write("scripts/windialog.lua",
               "dofile('scripts/screenparts.lua') "
               "MakeDialog{ ScreenText('wd_text', 100, 100, 600, 40, '') }");
    settings = CreateUserSettings();
    overlay = CreateGameAssets();
    manager->RegisterWindowType("HOGameWindow", C_HOLogic::Create);
    StartCoroutine("while true do WaitForMessage() end");
    stages[kShapeStage].kind = kStageHOShapes;
  }

  // A new game over the test's stages, at the stage.
  C_PlayerProgress* NewGame(int stage) {
    C_PlayerProgress* progress = CreatePlayerProgress(stages.data());
    progress->SetCurrentStageIndex(stage);
    return progress;
  }
  // Sets the visit's wanted list to the rows (element ids = rows), in order.
  void Want(std::initializer_list<int> rows) {
    StageProgress* visit = GetPlayerProgress()->GetCurrentStageProgress();
    ASSERT_NE(visit, nullptr);
    for (WantedItem& w : visit->wanted) w = WantedItem();
    const StageRecord& stage = stages[GetPlayerProgress()->GetCurrentStageIndex()];
    int slot = 0;
    for (int r : rows) {
      int count = 0;
      for (int k = 0; k < stage.elementCount; ++k)
        count += stage.elements[k].kind == kElemItem && std::string(stage.elements[k].name) == stage.elements[r].name;
      visit->wanted[slot++] = WantedItem{r, stage.elements[r].id, count, 0};
    }
    stages[GetPlayerProgress()->GetCurrentStageIndex()].findCount = slot;
    visit->toFind = visit->found = 0;
    for (int k = 0; k < slot; ++k) visit->toFind += visit->wanted[k].count;
  }
  // Opens the scene's screen script; the scene or null.
  C_HOLogic* Open() {
    Run("dofile('scripts/hogame.lua')");
    scene = GetHOLogic();
    return scene;
  }
  // Runs Lua in the script's coroutine, as a button command would.
  void Command(const std::string& code) { ASSERT_TRUE(Run(code)); }
  // A left click at the point as the platform hands it on: move, down and
  // up, each with the messages it posted.
  void ClickAt(const TPoint& at) {
    for (int kind : {kEventMouseMove, kEventMouseDown, kEventMouseUp}) {
      manager->HandleEvent(Event(kind, at.x, at.y));
      manager->ProcessMessages();
    }
  }
  static TPoint MiddleOf(const TWindow& window) {
    const TRect r = window.GetScreenRect();
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A click at the middle of the named window, then a frame.
  void ClickWindow(const char* name) {
    TWindow* window = root->FindChild(name, -1);
    ASSERT_NE(window, nullptr) << name;
    ClickAt(MiddleOf(*window));
    Tick();
  }
  // One frame: tasks and messages, then the drawing.
  void Tick(uint32_t ms = 16) {
    Frame(ms);
    manager->Draw();
  }
  // Frames until the state is reached; the frames taken, or -1.
  int TicksUntil(int32_t state, int limit = 300) {
    for (int n = 1; n <= limit; ++n) {
      Tick();
      if (scene && scene->GetState() == state) return n;
    }
    return -1;
  }
  // Frames until the scene has gone; false if it stays.
  bool TicksUntilClosed(int limit = 300) {
    for (int n = 0; n < limit && GetHOLogic(); ++n) Tick();
    scene = GetHOLogic();
    return scene == nullptr;
  }
  TText* TextOf(const char* name) {
    TWindow* w = root->FindChild(name, -1);
    return w && w->IsKindOf(TText::ClassId()) ? static_cast<TText*>(w) : nullptr;
  }
  std::string Label(const char* name) {
    TText* text = TextOf(name);
    return text ? std::string(text->GetLabel().View()) : "<missing>";
  }
  bool Shown(const char* name) {
    TWindow* w = root->FindChild(name, -1);
    return w && w->HasFlags(TWindow::kVisible);
  }
  // A w x h picture with a mask that covers it all, under "graphics/<name>".
  void Picture(const std::string& name, int w, int h) {
    pictures.push_back(TestPicture::Register(*assets, "graphics/" + name, w, h, true));
    data.Write("graphics/" + name + "_mask.raw", std::string(static_cast<size_t>(w * h), '\x01'));
  }
  // An item row at a place of its own.
  SceneElement Item(int32_t id, const char* name, int32_t code = -1, bool visible = true) {
    SceneElement e = Row(id, kElemItem, name, code, visible);
    e.pos = TPoint(10 + 40 * id, 20);
    return e;
  }

  static constexpr const char* kSceneScript = R"(
dofile('scripts/screenparts.lua')
PushModal('hogame')
local items = { ScreenPicture('ho_bg', 0, 0, 800, 600) }
for i = 1, 16 do table.insert(items, ScreenText('HOName' .. i, 200 + i, 520, 100, 16, '')) end
for i = 1, 6 do table.insert(items, ScreenPicture('hoshape' .. i, 180 + 80 * i, 530, 60, 60)) end
for _, name in ipairs{ 'gui_itemfoundtext', 'gui_gemfoundtext', 'gui_gemactivetext', 'gui_inventorytext' } do
  table.insert(items, ScreenText(name, 10, 560, 200, 20, ''))
end
for _, name in ipairs{ 'gui_gem', 'gui_inventory_bg', 'gui_head', 'gui_hinttxt' } do
  table.insert(items, ScreenPicture(name, 0, 500, 20, 20))
end
table.insert(items, ScreenCover('fadebg'))
table.insert(items, HOGameWindow{ name = 'hogamewindow', x = 0, y = 0, w = 800, h = 600 })
MakeDialog(items)
)";

  TestStages stages;
  std::vector<std::shared_ptr<TestPicture>> pictures;
  C_UserSettings* settings = nullptr;
  C_GameAssets* overlay = nullptr;
  C_HOLogic* scene = nullptr;
};
