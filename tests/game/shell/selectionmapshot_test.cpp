// The location map on the build's data folder, from the game's map script,
// headless on the offscreen device, compared with expected pictures: a step
// of five locations (one done, one with finds), and the cave's step, whose
// single location is entered by the continue button or its label. The counts of items
// still to find stand dark on the light bowl the locations lie in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/platform/platformevent.h"
#include "core/script/windowscript.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/screens/selectionmap.h"
#include "support/gamestack.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr uint32_t kFrameMs = 16;
// The step of the temple gate, the palace garden, the palace hall, the
// sanctum and the clearing, with its map stage and two of its visits.
constexpr int kFiveLocationsMap = 40, kPalaceGarden = 42, kPalaceHall = 43;
constexpr int kCaveMap = 3;

int Luminance(uint32_t argb) { return ((argb >> 16 & 255) * 30 + (argb >> 8 & 255) * 59 + (argb & 255) * 11) / 100; }

class SelectionMapShot : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.drawEvery = drawEvery;
    options.width = kWidth;
    options.height = kHeight;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
    stack.manager->RegisterWindowType("SelectionMapWindow", C_SelectionMap::Create);
  }
  void TearDown() override {
    // Held frames show the pixels their textures had: the loader fills only
    // textures no draw has read yet.
    if (stack.device) {
      EXPECT_EQ(stack.device->LoaderWritesOfDrawnTextures(), 0u);
    }
    stack.Stop();
  }

  // The map of the stage's step opened as the story opens it and faded in;
  // the frame drawn then.
  void OpenMap(int mapStage, Screenshot& shot) {
    GetPlayerProgress()->SetCurrentStageIndex(mapStage);
    ASSERT_TRUE(stack.script->DoLuaString("dofile('scripts/selectionmap.lua')")) << stack.ReadLog();
    TWindow* window = stack.root->FindChild("selectionmapwindow", -1);
    ASSERT_NE(window, nullptr) << stack.ReadLog();
    map = static_cast<C_SelectionMap*>(window);
    stack.DrainLoader();
    for (int n = 0; n < 200 && map->GetState() != C_SelectionMap::kStateIdle; ++n)
      ASSERT_TRUE(stack.Frame(kFrameMs, 0xFF000000));
    ASSERT_EQ(map->GetState(), C_SelectionMap::kStateIdle);
    ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
    shot = CaptureBackBuffer(*stack.device, kWidth, kHeight);
    EXPECT_TRUE(TextsRead(shot, *stack.manager->GetRoot()));
  }

  int drawEvery = 1;  // drawn as the game draws
  GameStack stack;
  C_SelectionMap* map = nullptr;
};

// The map's input, not drawn.
class SelectionMapInput : public SelectionMapShot {
 protected:
  SelectionMapInput() { drawEvery = 0; }
};

// A move made while the map fades in is kept: once the map is idle the
// location under the pointer shows the pointer over it, with no move since.
TEST_F(SelectionMapInput, AMoveWhileTheMapFadesInShowsItsLocationOnceIdle) {
  CreatePlayerProgress()->SetCurrentStageIndex(kFiveLocationsMap);
  ASSERT_TRUE(stack.script->DoLuaString("dofile('scripts/selectionmap.lua')")) << stack.ReadLog();
  auto* window = stack.root->FindChild("selectionmapwindow", -1);
  ASSERT_NE(window, nullptr) << stack.ReadLog();
  map = static_cast<C_SelectionMap*>(window);
  stack.DrainLoader();
  ASSERT_TRUE(stack.Frame(kFrameMs, 0xFF000000));
  ASSERT_EQ(map->GetState(), C_SelectionMap::kStateFadingIn);
  const std::vector<MapLocationState>& locations = map->GetMapState().GetLocations();
  const auto shown = std::find_if(locations.begin(), locations.end(), [](const MapLocationState& location) {
    return !location.hidden && location.state == MapLocationState::kNormal;
  });
  ASSERT_NE(shown, locations.end());
  const size_t index = static_cast<size_t>(shown - locations.begin());
  stack.Pointer(kEventMouseMove, TPoint(static_cast<int32_t>(shown->position.x), static_cast<int32_t>(shown->position.y)));
  EXPECT_EQ(locations[index].state, MapLocationState::kNormal) << "the map took the move while it faded in";
  for (int n = 0; n < 200 && map->GetState() != C_SelectionMap::kStateIdle; ++n)
    ASSERT_TRUE(stack.Frame(kFrameMs, 0xFF000000));
  ASSERT_EQ(map->GetState(), C_SelectionMap::kStateIdle);
  EXPECT_EQ(locations[index].state, MapLocationState::kOver);
}

// The continue button's label, "Back to the scene", is the button's own: the
// pointer over it lights the button, and a click on it goes back to the
// step's visit as the button does. Where the step has several locations the
// label and the button are hidden, and a click there goes nowhere.
TEST_F(SelectionMapInput, TheContinueButtonsLabelTakesTheButtonsHoverAndClick) {
  const struct {
    int mapStage;
    bool continues;
  } cases[] = {{kCaveMap, true}, {kFiveLocationsMap, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mapStage);
    CreatePlayerProgress()->SetCurrentStageIndex(c.mapStage);
    ASSERT_TRUE(stack.script->DoLuaString("dofile('scripts/selectionmap.lua')")) << stack.ReadLog();
    map = static_cast<C_SelectionMap*>(stack.root->FindChild("selectionmapwindow", -1));
    ASSERT_NE(map, nullptr) << stack.ReadLog();
    stack.DrainLoader();
    for (int n = 0; n < 200 && map->GetState() != C_SelectionMap::kStateIdle; ++n)
      ASSERT_TRUE(stack.Frame(kFrameMs, 0xFF000000));
    ASSERT_EQ(map->GetState(), C_SelectionMap::kStateIdle);
    TWindow* label = stack.root->FindChild("sm_gameback", -1);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->HasFlags(TWindow::kVisible), c.continues);
    const TRect r = label->GetScreenRect();
    const TPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    stack.Pointer(kEventMouseMove, middle);
    EXPECT_EQ(map->GetContinueButton().GetState(), c.continues ? C_ButtonEntity::kOver : C_ButtonEntity::kNormal);
    stack.ClickAt(middle);
    if (c.continues) {
      EXPECT_EQ(map->GetExitReason(), C_SelectionMap::kExitPlay);
      EXPECT_EQ(map->GetState(), C_General::kStateFadingOut);
      EXPECT_EQ(GetPlayerProgress()->GetCurrentStageIndex(), kCaveMap - 1) << "the cave's visit";
    } else {
      EXPECT_EQ(map->GetExitReason(), C_SelectionMap::kExitNone);
      EXPECT_EQ(map->GetState(), C_SelectionMap::kStateIdle);
    }
    stack.manager->DoPopModal(stack.manager->GetTopModal()->GetSerialString());
    for (int n = 0; n < 3; ++n) ASSERT_TRUE(stack.Frame(kFrameMs, 0xFF000000));
    DeletePlayerProgress();
  }
}

TEST_F(SelectionMapShot, AStepOfFiveLocationsShowsThemNamedOnTheBowlWithTheirCountsReadable) {
  C_PlayerProgress* progress = CreatePlayerProgress();
  progress->SetCurrentStageIndex(kPalaceHall);
  progress->MarkStageDone();
  progress->SetCurrentStageIndex(kPalaceGarden);
  for (int i = 0; i < 3; ++i) progress->GetCurrentStageProgress()->found += 1;
  Screenshot shot;
  ASSERT_NO_FATAL_FAILURE(OpenMap(kFiveLocationsMap, shot));

  // Every open location's count: dark glyphs on a light ground, wherever
  // the location lies on the bowl.
  int counts = 0;
  for (const C_SelectionMapButtonEntity& button : map->GetLocationButtons()) {
    if (button.IsHidden() || !button.IsLabelShown()) continue;
    SCOPED_TRACE(button.GetLabel().View());
    ++counts;
    const int left = static_cast<int>(button.GetPosition().x) + 25, top = static_cast<int>(button.GetPosition().y) + 5;
    std::vector<int> box;
    for (int y = top; y < top + 30; ++y)
      for (int x = left; x < left + 33; ++x) box.push_back(Luminance(shot.At(x, y)));
    std::sort(box.begin(), box.end());
    EXPECT_LT(box.front(), 70) << "the count is drawn dark";
    EXPECT_GT(box[box.size() / 2], 150) << "on a light ground";
  }
  EXPECT_EQ(counts, 4) << "five locations, one of them done";

  const Screenshot half = Shrink(shot, 2);
  EXPECT_TRUE(MatchesExpected(half, QZ_TEST_SOURCE_DIR "/expected/selectionmap_five.png",
                              {16, half.width * half.height / 200}));
}

TEST_F(SelectionMapShot, TheCavesStepShowsTheRoomAndTheContinueButton) {
  CreatePlayerProgress();
  Screenshot shot;
  ASSERT_NO_FATAL_FAILURE(OpenMap(kCaveMap, shot));
  int dark = 0;
  for (uint32_t pixel : shot.pixels) dark += Luminance(pixel) < 16;
  EXPECT_LT(dark, kWidth * kHeight / 10) << "the map is not black";
  const Screenshot half = Shrink(shot, 2);
  EXPECT_TRUE(MatchesExpected(half, QZ_TEST_SOURCE_DIR "/expected/selectionmap_cave.png",
                              {16, half.width * half.height / 200}));
}

}  // namespace
