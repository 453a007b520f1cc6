#pragma once
// The mahjong screen on the game stack over the build's data folder, opened
// as a scene opens it ("DoModal('scripts/mcg_mahjong.lua')") with the puzzle
// number stored, its deals seeded. The screen is a subclass that records the
// sounds it plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "core/script/windowscript.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "game/hiddenobject/puzzles/mahjongpuzzle.h"
#include "game/shell/progress/playerprogress.h"
#include "mahjongbot.h"
#include "support/gamestack.h"

class RecordingMahjong : public C_MCG_MahjongLogic {
 public:
  static TWindow* Create() { return new RecordingMahjong; }
  void PlaySound(const TString& name, bool loop) override {
    sounds.emplace_back(name.View());
    C_MCG_MahjongLogic::PlaySound(name, loop);
  }
  std::vector<std::string> sounds;
};

class MahjongScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameStackOptions options;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
    stack.manager->RegisterWindowType("MCG_MahjongWindow", RecordingMahjong::Create);
  }
  void TearDown() override { stack.Stop(); }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(stack.Frame(frameMs, 0xFF000000));
  }
  RecordingMahjong* Screen() const {
    TWindow* window = stack.root->FindChild("mcg_mahjong", -1);
    return window && window->IsKindOf(C_MCG_MahjongLogic::ClassId()) ? static_cast<RecordingMahjong*>(window) : nullptr;
  }
  // A new game with the number stored, the screen opened as the scene opens it.
  RecordingMahjong* Open(int32_t number, uint32_t seed = 29) {
    stack.platform->GetRandom().Seed(seed);
    progress = CreatePlayerProgress();
    progress->SetScenePuzzleIndex(number);
    EXPECT_TRUE(stack.script->DoLuaString("DoModal('scripts/mcg_mahjong.lua')"));
    screen = Screen();
    return screen;
  }
  TWindow* Find(const char* name) const { return stack.root->FindChild(name, -1); }
  void ClickWindow(const char* name) {
    TWindow* window = Find(name);
    ASSERT_NE(window, nullptr) << name;
    const TRect r = window->GetScreenRect();
    stack.ClickAt(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    Frame();
  }
  // Opened, the help read and closed by its button: in play.
  RecordingMahjong* OpenToPlay(int32_t number, uint32_t seed = 29) {
    if (!Open(number, seed)) return nullptr;
    Frame();
    EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStateHelp);
    EXPECT_NE(Find("mghelpdialog"), nullptr) << "the help opens first";
    ClickWindow("close");
    Frame();
    EXPECT_EQ(screen->GetState(), C_PuzzleFrame::kStatePlay);
    return screen->IsPlaying() ? screen : nullptr;
  }
  void ClickTile(int32_t tile) {
    const TPoint at = MahjongTileMiddle(screen->GetBoard(), tile);
    stack.ClickAt(at);
    Frame();
  }
  PuzzlePointer Pointer() {
    PuzzlePointer pointer;
    pointer.down = [this](const TPoint& at) { stack.Pointer(kEventMouseDown, at); };
    pointer.move = [this](const TPoint& at) { stack.Pointer(kEventMouseMove, at); };
    pointer.up = [this](const TPoint& at) { stack.Pointer(kEventMouseUp, at); };
    return pointer;
  }
  // Frames until the screen has gone; false if it stays.
  bool FramesUntilClosed(int limit) {
    for (int n = 0; n < limit && Screen(); ++n) Frame();
    screen = nullptr;
    return Screen() == nullptr;
  }

  GameStack stack;
  // The board ticks once a frame whatever the frame's length; the dust of a
  // taken pair lasts a time. Long frames let a test that takes many pairs
  // quickly skip most of drawing the dust, which is most of its cost.
  uint32_t frameMs = 16;
  C_PlayerProgress* progress = nullptr;
  RecordingMahjong* screen = nullptr;
};
