// The engine entry run headless with recording callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/files/appfolders.h"
#include "core/files/pathalias.h"
#include "core/render/renderer.h"
#include "core/script/windowscript.h"
#include "core/settings/configactions.h"
#include "core/settings/settings.h"
#include "core/windows/message.h"
#include "core/windows/windowmanager.h"
#include "core/sound/soundmanager.h"
#include "enginetestkit.h"
#include "platform/gfxdevicehooks.h"
#include "support/printers.h"
#include "support/sdlinput.h"
#include "support/testbackend.h"
#include "system/os/programpaths.h"

namespace {

// The value of a Lua expression as text.
std::string LuaEval(lua_State* L, const char* expression) {
  // The argument is used as the name of one global variable; it is not compiled as Lua code.
  lua_getglobal(L, expression);
  // lua_tostring gives null for nil and for tables, which become "nil" here. The text is copied
  // before the pop, because Lua's pointer is only sure to hold while the value is on the stack.
  std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
  lua_pop(L, 1);
  return text;
}

// SdlInput takes this id to address its events to the engine's window, so it is asked for inside
// the callbacks, while that window exists.
uint32_t WindowId() { return SDL_GetWindowID(GetPlatformData()->GetFramework().Window().Handle()); }

std::vector<int> Kinds(const std::vector<TPlatformEvent>& events) {
  std::vector<int> kinds;
  for (const TPlatformEvent& e : events) kinds.push_back(e.kind);
  return kinds;
}

TEST_F(EngineTest, StartsRunsFramesAndShutsDownInOrder) {
  bool soundDuringRun = false;
  Record().onUpdate = [&](int n) {
    soundDuringRun = GetSoundManager() != nullptr;
    // Quit does not cut the frame short: the third update is still followed by its render, and
    // only then comes the shutdown.
    if (n == 3) TPlatform::GetInstance()->Quit(7);
  };
  EXPECT_EQ(Run(), 7);
  EXPECT_EQ(Record().calls, (std::vector<std::string>{"init", "update", "render", "update", "render", "update",
                                                      "render", "shutdown"}));
  EXPECT_TRUE(soundDuringRun);
  EXPECT_EQ(GetSoundManager(), nullptr);
  EXPECT_EQ(TPlatform::GetInstance(), nullptr);
  EXPECT_NE(Log().find("Skarnet Application, version 1.0.0.0."), std::string::npos);
}

TEST_F(EngineTest, InitRefusalSkipsTheLoopButShutsDown) {
  Record().initResult = false;
  // Refusing in init is not an error exit: the result is 0, and shutdown still runs though no
  // frame did.
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Record().calls, (std::vector<std::string>{"init", "shutdown"}));
  EXPECT_NE(Log().find("qzInit returned FALSE: going to immediate shutdown.\n"), std::string::npos);
}

TEST_F(EngineTest, FramesAreClearedBeforeTheGameDraws) {
  uint32_t first = 0, second = 0;
  Record().onRender = [&](int n) {
    sys::gfx::Device* device = GetGraphicsDevice();
    ASSERT_NE(device, nullptr);
    if (n == 1) {
      // The first frame paints its own colour and reads it back, which proves that drawing reaches
      // the buffer. The second draws nothing, so what it reads can only come from the platform's
      // clear.
      device->Clear(sys::gfx::kClearTarget, 0xFF336699u, 1.0f, 0);
      device->ReadBackBuffer(10, 10, 1, 1, &first, 1);
    } else if (n == 2) {
      device->ReadBackBuffer(10, 10, 1, 1, &second, 1);
      TPlatform::GetInstance()->Quit(0);
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(first, 0xFF336699u);
  EXPECT_EQ(second, 0xFF000000u) << "the platform clears to black before each render callback";
}

TEST_F(EngineTest, CloseRequestIsQueuedForTheNextFrameMove) {
  Record().onUpdate = [&](int n) {
    if (n == 1) SdlInput(WindowId()).Window(SDL_WINDOWEVENT_CLOSE);
    if (n == 5) TPlatform::GetInstance()->Quit(3);  // not reached: the game quits on the request
  };
  // A result of 0 rather than 3 shows that the request ended the run, not the fallback in update
  // 5.
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(Kinds(Record().events), std::vector<int>{kEventQuitRequest});
  // Each entry is the number of updates already run when the event arrived. The close is posted
  // during update 1, so 1 means it came before update 2.
  EXPECT_EQ(Record().eventUpdates, std::vector<int>{1}) << "delivered by the next frame move, before its update";
  EXPECT_EQ(Record().updates, 2) << "the game's quit ends the loop after that frame";
}

TEST_F(EngineTest, AltF4ReachesTheGameAsAKeyAndThenQueuesTheQuitRequest) {
  Record().onUpdate = [&](int n) {
    if (n == 1) {
      SdlInput input(WindowId());
      input.KeyDown(SDL_SCANCODE_LALT);
      input.KeyDown(SDL_SCANCODE_F4);
    }
    if (n == 5) TPlatform::GetInstance()->Quit(3);  // not reached: the game quits on the request
  };
  EXPECT_EQ(Run(), 0);
  std::vector<std::pair<int, int>> seen;
  for (const TPlatformEvent& e : Record().events) seen.push_back({e.kind, e.code});
  // Function key codes run on from F1, so F1 + 3 is F4.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{kEventKeyDown, kKeyAlt}, {kEventKeyDown, kKeyF1 + 3},
                                                    {kEventQuitRequest, 0}}));
  ASSERT_EQ(Record().events.size(), 3u);
  // Alt is never released in the script above, so F4 must arrive with the Alt modifier set.
  EXPECT_EQ(Record().events[1].modifiers & kModAlt, kModAlt);
  EXPECT_EQ(Record().eventUpdates, (std::vector<int>{1, 1, 1})) << "the request waits for the next frame move";
  EXPECT_EQ(Record().updates, 2);
}

TEST_F(EngineTest, InputEventsReachTheGameAtOnce) {
  Record().onUpdate = [&](int n) {
    SdlInput input(WindowId());
    if (n == 1) {
      input.MoveTo(120, 80);
      input.Button(SDL_BUTTON_LEFT, true);
      input.Button(SDL_BUTTON_LEFT, false);
      input.Wheel(1);
      input.Wheel(-1);
      input.KeyDown(SDL_SCANCODE_A);
      // These four bytes are the UTF-8 form of one character, U+1F600, and must arrive as a single
      // character event rather than four.
      input.Text("\xF0\x9F\x98\x80");
      input.KeyDown(SDL_SCANCODE_INSERT);  // plain Insert: dropped
      input.KeyDown(SDL_SCANCODE_LSHIFT);
      input.KeyDown(SDL_SCANCODE_INSERT);  // Shift+Insert: passed
    }
    if (n == 2) TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run(), 0);
  std::vector<std::pair<int, int>> seen;
  // Hover and key-up events are left out of the comparison; what remains must match in number and
  // order.
  for (const TPlatformEvent& e : Record().events)
    if (e.kind != kEventMouseHover && e.kind != kEventKeyUp) seen.push_back({e.kind, e.code});
  // Only one Insert is listed, and it follows the Shift key, so the plain one sent earlier must
  // not appear. The wheel arrives as button events whose code tells the direction.
  std::vector<std::pair<int, int>> expected = {
      {kEventMouseMove, 0}, {kEventMouseDown, 0},       {kEventMouseUp, 0},   {kEventMouseButton, kWheelForward},
      {kEventMouseButton, kWheelBackward}, {kEventKeyDown, 'A'}, {kEventChar, 0x1F600}, {kEventKeyDown, kKeyShift},
      {kEventKeyDown, kKeyInsert}};
  EXPECT_EQ(seen, expected);
  // The move was sent before any other input, so it is expected at the front of the record.
  const TPlatformEvent& move = Record().events.front();
  EXPECT_EQ(move.x, 120);
  EXPECT_EQ(move.y, 80);
  // Shift is still held when the last key goes down, so the final event, the passed Insert,
  // carries its modifier.
  EXPECT_EQ(Record().events.back().modifiers & kModShift, kModShift);
}

TEST_F(EngineTest, RefusedEventEndsTheProgram) {
  // Makes the event callback return false, which the engine must take as the wish to end.
  Record().refuseEvents = true;
  Record().onUpdate = [&](int n) {
    if (n == 1) SdlInput(WindowId()).KeyDown(SDL_SCANCODE_B);
    if (n == 10) TPlatform::GetInstance()->Quit(9);
  };
  EXPECT_EQ(Run(), 0);
  // The exact frame is left open. It is enough that the run ended before the fallback in update
  // 10, whose exit code would have been 9.
  EXPECT_LT(Record().updates, 10);
}

TEST_F(EngineTest, AltEnterSwitchesToFullScreenBeforeTheGameHears) {
  bool fullScreenWhenTold = false;
  int toldCode = -1;
  Record().onUpdate = [&](int n) {
    if (n == 1) {
      SdlInput input(WindowId());
      input.KeyDown(SDL_SCANCODE_LALT);
      input.KeyDown(SDL_SCANCODE_RETURN);
      input.KeyUp(SDL_SCANCODE_RETURN);
      input.KeyUp(SDL_SCANCODE_LALT);
    }
    // The whole record is searched in each update, but only the first full-screen event counts,
    // since toldCode is no longer negative after it. The mode is read in that same update.
    for (const TPlatformEvent& e : Record().events)
      if (e.kind == kEventFullScreen && toldCode < 0) {
        toldCode = e.code;
        fullScreenWhenTold = TPlatform::GetInstance()->IsFullScreen();
      }
    if (n == 3) TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run(), 0);
  // Code 1 stands for entering full screen.
  EXPECT_EQ(toldCode, 1);
  EXPECT_TRUE(fullScreenWhenTold);
  for (const TPlatformEvent& e : Record().events)
    EXPECT_FALSE(e.kind == kEventKeyDown && e.code == kKeyEnter) << "Alt+Enter is not a key of the game's";
}

TEST_F(EngineTest, RelativeMouseModeReportsMovementFromTheCentre) {
  std::vector<TPoint> moves;
  Record().onUpdate = [&](int n) {
    if (n == 1) {
      GetPlatformData()->SetMouseMode(1);
      // Drops what was recorded before or during the mode change, so only the movement below is
      // counted.
      Record().events.clear();
      SdlInput input(WindowId());
      // The centre of the window is (400, 300), so moving to (410, 305) must be reported as (10,
      // 5).
      input.MoveTo(410, 305);
    }
    // Reading waits until update 3, which leaves frames in which a wrongly reported warp to the
    // centre would turn up.
    if (n == 3) {
      for (const TPlatformEvent& e : Record().events)
        if (e.kind == kEventMouseMove) moves.push_back({e.x, e.y});
      sys::app::Point at = GetPlatformData()->GetFramework().GetMousePosition();
      // The cursor's position is added to the same list, so the expected size of 2 means one
      // movement plus this entry.
      moves.push_back({at.x, at.y});
      TPlatform::GetInstance()->Quit(0);
    }
  };
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(moves.size(), 2u) << "one movement; the warp back to the centre makes none";
  EXPECT_EQ(moves[0], TPoint(10, 5));
  EXPECT_EQ(moves[1], TPoint(400, 300)) << "the cursor is put back at the centre";
}

TEST_F(EngineTest, MultisampleLevelsFallBackToOneTheDeviceHas) {
  int levelFor3 = -1, levelFor6 = -1;
  bool readyFor3 = false, readyFor6 = false;
  Record().onInit = [&] {
    TPlatform* platform = TPlatform::GetInstance();
    platform->SetDisplayMode(800, 600, false, false, 3);
    // Null is passed for the values not wanted; only the multisample level is read back.
    platform->GetDisplayMode(nullptr, nullptr, nullptr, nullptr, &levelFor3);
    readyFor3 = platform->IsDeviceReady();
    platform->SetDisplayMode(800, 600, false, false, 6);
    platform->GetDisplayMode(nullptr, nullptr, nullptr, nullptr, &levelFor6);
    readyFor6 = platform->IsDeviceReady();
    platform->Quit(0);
    return true;
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(levelFor3, 0) << "3 is no level: no multisampling";
  EXPECT_TRUE(readyFor3);
  // Which levels exist depends on the device, so 6 itself or any lower even level down to none is
  // accepted, as long as the device is ready afterwards.
  EXPECT_TRUE(levelFor6 == 6 || levelFor6 == 4 || levelFor6 == 2 || levelFor6 == 0) << levelFor6;
  EXPECT_TRUE(readyFor6);
}

TEST_F(EngineTest, HostedWithoutPortalWritesNoLogAndKeepsDataInTheProgramFolder) {
  TString userData;
  Record().onUpdate = [&](int) {
    userData = GetPlatformData()->GetUserDataFolder();
    TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run("--multiple --axtest"), 0);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(userData, TString(sys::os::ProgramFolder()));
}

TEST_F(EngineTest, HostTestIndexesTheUserDataFolderBeforeItSetsActivex) {
  // The folder the run's user data will live in, with a file in it.
  TString folder;
  // Asked for before the run under the engine's application name, so the marker file is already
  // there when the engine indexes the folder.
  ASSERT_EQ(GetAppDataFolder(false, "Skarnet Application", std::nullopt, folder), 0);
  std::ofstream(std::string(folder.View()) + "marker.txt") << "here";
  // missing and none start as true, so the test also fails if the callback never runs.
  bool listed = false, marker = false, missing = true, none = true;
  TString activex;
  Record().onUpdate = [&](int) {
    // Each call moves name on to the next alias, and |= keeps a hit once found, so the order of
    // the files does not matter.
    TString name;
    while (FindNextAlias("user:", name, false)) listed |= name == "user:marker.txt";
    marker = FileExistsA("user:marker.txt");
    missing = FileExistsA("user:missing.txt");
    none = FileExistsA(nullptr);
    activex = GetConfig("activex");
    TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run("--multiple --axtest -pq=1"), 0);
  EXPECT_TRUE(listed) << "indexed while \"activex\" was not yet set";
  EXPECT_TRUE(marker);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(none);
  EXPECT_EQ(activex, "1");
}

TEST_F(EngineTest, SpecialFoldersAreThePerGameFoldersAndTheDesktop) {
  TString appData, appDataAgain, common, desktop, unknown;
  Record().onUpdate = [&](int) {
    TPlatformData* data = GetPlatformData();
    appData = data->GetSpecialFolder(kFolderAppData, "Other Game");
    // The first call has to make the folder and the second finds it there; both must give the same
    // path.
    appDataAgain = data->GetSpecialFolder(kFolderAppData, "Other Game");
    common = data->GetSpecialFolder(kFolderCommonAppData, "Other Game");
    desktop = data->GetSpecialFolder(kFolderDesktop, "Other Game");
    // 5 is not a known folder kind, and the answer must be an empty string.
    unknown = data->GetSpecialFolder(5, "Other Game");
    TPlatform::GetInstance()->Quit(0);
  };
  // Made before the run, beneath the temporary home folder that the expected desktop path is built
  // from.
  std::filesystem::create_directories(mTemp.Path() / "home" / "Desktop");
  EXPECT_EQ(Run(), 0);
  const std::string base = (mTemp.Path() / "data").string();
  EXPECT_EQ(appData.View().substr(0, base.size()), base);
  EXPECT_TRUE(appData.View().ends_with("/Other Game/"));
  EXPECT_TRUE(std::filesystem::is_directory(std::string(appData.View()))) << "made when missing";
  EXPECT_EQ(appDataAgain, appData);
  EXPECT_EQ(common, "") << "no folder shared by all users here";
  EXPECT_EQ(desktop, TString((mTemp.Path() / "home" / "Desktop").string() + "/"));
  EXPECT_EQ(unknown, "");
}

TEST_F(EngineTest, ASecondStartInOneProcessFindsSettingsActingOnlyWhileItRuns) {
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    // Clears the calls and callbacks of the previous run. It must come before onUpdate is set, or
    // it would wipe the new callback.
    Record() = EngineRecord();
    bool liveDuringRun = false;
    Record().onUpdate = [&](int) {
      liveDuringRun = AreConfigActionsLive();
      TPlatform::GetInstance()->Quit(0);
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(liveDuringRun);
    EXPECT_FALSE(AreConfigActionsLive());
    // Between the runs a setting only stores its value.
    SetConfig("getspecs", "1");
    EXPECT_EQ(GetConfig("specs"), "");
    // Removes the stored setting, so the second run does not start with "getspecs" already set.
    ClearConfig();
  }
}

TEST_F(EngineTest, HostWindowSwitchEndsAtOnceWithMinusOne) {
  EXPECT_EQ(Run("--multiple -wnd=1a2b"), -1);
  // The run ends before any callback, so not even init or shutdown is recorded.
  EXPECT_TRUE(Record().calls.empty());
  EXPECT_EQ(Log(), "");
}

}  // namespace

namespace {

// The renderer's device side as the platform's device callbacks drive it.
class RecordingBackend : public TTestBackend {
 public:
  // Static because the renderer owns the backend and destroys it during shutdown, while the test
  // still reads the list after Run() returns.
  static std::vector<int>& Modes() {
    static std::vector<int> modes;
    return modes;
  }
  bool BeginDraw() override { return true; }
  void EndDraw() override {}
  void ClearZBuffer(float) override {}
  // Kept so that GetViewport returns what was last set.
  void SetViewport(const TRect& rect) override { mViewport = rect; }
  TRect GetViewport() override { return mViewport; }
  void SetScissorRect(const TRect&) override {}
  void FillRect(const TRect&, const TColor&, const std::shared_ptr<TTexture>&) override {}
  void SetOption(const TString&, const TString&) override {}
  void OnDeviceEvent(int mode) override { Modes().push_back(mode); }

 private:
  TRect mViewport;
};

TEST_F(EngineTest, SimulatedLossReleasesAndRestoresOnceAndDrawingGoesOn) {
  // The list outlives a single test, so entries from an earlier engine run must go first.
  RecordingBackend::Modes().clear();
  // Must be set before Run(), which creates the renderer. It is set back to null afterwards so
  // that later tests do not get this backend.
  SetRendererBackendFactory([] { return std::make_unique<RecordingBackend>(); });
  std::vector<int> modesBeforeShutdown;
  uint32_t afterLoss = 1;
  bool readyAfterLoss = false;
  Record().onUpdate = [&](int n) {
    if (n == 1) GetPlatformData()->GetFramework().SimulateDeviceLoss();
  };
  Record().onRender = [&](int n) {
    // Fills the first frame with white, so the black read in frame 3 cannot be a leftover from it.
    if (n == 1) GetGraphicsDevice()->Clear(sys::gfx::kClearTarget, 0xFFFFFFFFu, 1.0f, 0);
    if (n == 3) {
      readyAfterLoss = TPlatform::GetInstance()->IsDeviceReady();
      GetGraphicsDevice()->ReadBackBuffer(5, 5, 1, 1, &afterLoss, 1);
      // Copied before quitting, because shutdown adds two more entries to the list.
      modesBeforeShutdown = RecordingBackend::Modes();
      TPlatform::GetInstance()->Quit(0);
    }
  };
  EXPECT_EQ(Run(), 0);
  SetRendererBackendFactory(nullptr);
  EXPECT_EQ(modesBeforeShutdown, (std::vector<int>{2, 1, 0, 4, 1, 0})) << "created, reset; lost, reset";
  // Read in groups: 2 is created, 1 and 0 a reset, 4 lost, 1 and 0 the second reset, then 4 and 3
  // for the loss and destruction at shutdown. One simulated loss therefore adds exactly one 4, 1,
  // 0.
  EXPECT_EQ(RecordingBackend::Modes(), (std::vector<int>{2, 1, 0, 4, 1, 0, 4, 3})) << "then lost and destroyed";
  EXPECT_TRUE(readyAfterLoss);
  EXPECT_EQ(afterLoss, 0xFF000000u) << "the frame after the reset is cleared and drawn as before";
}

}  // namespace

TEST_F(EngineTest, TheWindowScriptRunsFromTheStart) {
  std::string heard;
  Record().onInit = [&] {
    TPlatform::GetInstance()->SetDisplayMode(800, 600, false, false, 0);
    TWindowScript* script = TWindowScript::Instance();
    // EXPECT is used because ASSERT returns without a value, which does not compile in a callback
    // that returns bool. The null check in the return below guards the call instead.
    EXPECT_NE(script, nullptr);
    EXPECT_TRUE(TPlatform::GetInstance()->GetTaskList().Contains(script));
    // The script's loop starts as the game's main loop would.
    return script && script->DoLuaString("return function() heard = WaitForMessage().name end");
  };
  Record().onUpdate = [&](int n) {
    // The game's update callback runs the window manager's frame.
    TWindowManager* manager = TWindowManager::Instance();
    if (n == 1) manager->PostMessage(new TMessage(kUserMessageBase, "hello"));
    manager->Update(0);
    // The message is posted in update 1. Reading in update 3 gives the waiting script frames in
    // which to wake and set its global "heard".
    if (n == 3) {
      heard = LuaEval(TWindowScript::Instance()->GetOwnState(), "heard");
      TPlatform::GetInstance()->Quit(0);
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(heard, "hello");
}
