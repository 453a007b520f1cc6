#pragma once
// The mini-game screens on the build's data folder, headless: the game stack
// with the game's window types, a player and the progress at a stage, the
// stage's screen script run as the story runs it, frames on a stepped clock
// and pointer events through the window manager.
#include <gtest/gtest.h>

#include <string>

#include "core/base/mathtypes.h"
#include "core/platform/platform.h"
#include "core/windows/screen.h"
#include "core/windows/window.h"
#include "core/windows/windowmanager.h"
#include "core/script/script.h"
#include "core/script/windowscript.h"
#include "game/app/gameentry.h"
#include "game/content/tables.h"
#include "game/minigames/minigame.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
#include "support/gamestack.h"

class MiniGameTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kFrameMs = 16;

  void SetUp() override {
    GameStackOptions options;
    options.dataFolder = QZ_BUILD_DATA;
    ASSERT_TRUE(stack.Start(options)) << stack.GetError();
    RegisterGameWindowTypes();
    GetUserSettings()->CreateNewUser("Player");
    progress = CreatePlayerProgress();
    stack.platform->GetRandom().Seed(3001);
  }
  void TearDown() override { stack.Stop(); }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) stack.Frame(kFrameMs, 0xFF000000);
  }
  TWindow* Find(const char* name) const { return stack.root->FindChild(name, -1); }
  template <typename T>
  T* FindGame(const char* name) const {
    TWindow* window = Find(name);
    return window ? dynamic_cast<T*>(window) : nullptr;
  }
  // Runs the stage's screen script as the story does, and one frame.
  void OpenStage(int32_t stage, const char* script) {
    progress->SetCurrentStageIndex(stage);
    EXPECT_TRUE(stack.script->RunScript(script)) << script;
    Frame();
  }
  // Frames until the game is in the state; false after the limit.
  bool FramesUntilState(const C_MiniGame& game, int32_t state, int limit = 200) {
    for (int n = 0; n < limit; ++n) {
      if (game.GetState() == state) return true;
      Frame();
    }
    return game.GetState() == state;
  }
  // From the fade-in to play: the help opens by itself and is closed with its button.
  bool ReachPlay(const C_MiniGame& game, int32_t playState = C_MiniGame::kMGStatePlay) {
    if (!FramesUntilState(game, C_MiniGame::kMGStateHelp)) return false;
    if (!ClickWindow("close")) return false;
    return FramesUntilState(game, playState, 10);
  }
  static TPoint Middle(const TWindow& window) {
    const TRect r = window.GetScreenRect();
    return TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  bool ClickWindow(const char* name) {
    TWindow* window = Find(name);
    if (!window) return false;
    stack.ClickAt(Middle(*window));
    Frame();
    return true;
  }
  bool ButtonEnabled(const char* name) const {
    TWindow* button = Find(name);
    return button && button->HasFlags(TWindow::kEnabled);
  }
  // Frames until the screen's window is gone; the frames it took, or -1.
  int FramesUntilGone(const char* name, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (!Find(name)) return n;
    }
    return -1;
  }

  // Whether the encyclopedia entry the stage unlocks is unlocked.
  bool StageEntryUnlocked(int32_t stage) const {
    for (int i = 0; i < kEncyclopediaFlags; ++i)
      if (gEncyclopediaEntries[i].index == gStageTable[stage].unlockEntry) return progress->IsEncyclopediaEntryUnlocked(i);
    return false;
  }
  // A Lua global of the screen scripts, as text.
  std::string Global(const char* name) {
    const std::string code = std::string("return tostring(") + name + ")";
    EXPECT_EQ(static_cast<TScript*>(stack.script)->TScript::DoLuaString(code.c_str(), -1, 1), 0);
    return stack.script->PopString().CStr();
  }

  GameStack stack;
  C_PlayerProgress* progress = nullptr;
};
