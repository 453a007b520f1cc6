// The message procedure: which window messages become which engine events,
// delivered at once or queued for the next frame move.
#include <gtest/gtest.h>

#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/settings/settings.h"
#include "core/settings/settingsfile.h"
#include "core/sound/soundmanager.h"
#include "platform/platformdata.h"
#include "support/readfile.h"
#include "support/tempdir.h"

namespace {

using sys::app::Message;
using sys::app::MessageKind;
using sys::app::MouseButton;

// Global because the event callback is a plain function without a context argument; SetUp clears
// it for each test.
std::vector<TPlatformEvent> gDelivered;
// What the callback returns. False refuses the event, which makes the message procedure post a
// quit.
bool gAnswer = true;

bool RecordEvent(TPlatformEvent* event) {
  gDelivered.push_back(*event);
  return gAnswer;
}

class MessageProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreProgramPaths();
    gDelivered.clear();
    gAnswer = true;
    // The facade takes a plain pointer to the data, so the data is made first and, in TearDown,
    // released last.
    mData = std::make_unique<TPlatformData>("--multiple", 1, true);
    mFacade = std::make_unique<TPlatform>(mData.get());
    // Only the event callback is set; these tests call the message procedure directly and never
    // run the engine loop.
    mData->SetCallbacks(nullptr, nullptr, RecordEvent, nullptr);
  }
  void TearDown() override {
    mData->DeleteWindowManager();
    mFacade.reset();
    mData.reset();
    DestroySoundManager();
    ClearConfig();
  }

  // The system flag stands for a key pressed together with Alt, and is passed apart from the
  // modifiers because a message carries both.
  Message Key(MessageKind kind, int key, int modifiers = 0, bool system = false) {
    Message m;
    m.kind = kind;
    m.key = key;
    m.modifiers = modifiers;
    m.system = system;
    return m;
  }
  Message Button(MessageKind kind, MouseButton button) {
    Message m;
    m.kind = kind;
    m.button = button;
    m.x = 30;
    m.y = 40;
    return m;
  }

  std::unique_ptr<TPlatformData> mData;
  std::unique_ptr<TPlatform> mFacade;
};

// Each row gives a message, the event expected from it and whether MsgProc reports it as handled.
// The two are independent: Alt+X makes an event and still goes on to the framework, while Alt+F1
// makes none and goes no further.
TEST_F(MessageProcedureTest, MessagesBecomeEventsAtOnce) {
  struct Case {
    Message message;
    int kind;  // -1: no event
    int code;
    const char* what;
    bool handled = true;  // false: the framework sees the message too
  } cases[] = {
      {Key(MessageKind::kKeyDown, kKeyInsert), -1, 0, "plain Insert"},
      {Key(MessageKind::kKeyDown, kKeyInsert, kModControl), -1, 0, "Ctrl+Insert"},
      {Key(MessageKind::kKeyDown, kKeyInsert, kModShift), kEventKeyDown, kKeyInsert, "Shift+Insert"},
      {Key(MessageKind::kKeyDown, 'X', kModAlt, true), kEventKeyDown, 'X', "Alt+X", false},
      {Key(MessageKind::kKeyUp, 'X', kModAlt, true), kEventKeyUp, 'X', "Alt+X up", false},
      {Key(MessageKind::kKeyDown, kKeyF1, kModAlt, true), -1, 0, "Alt+F1"},
      {Key(MessageKind::kKeyUp, kKeyF1, kModAlt, true), -1, 0, "Alt+F1 up"},
      {Key(MessageKind::kKeyUp, kKeyEnter, kModAlt, true), -1, 0, "Alt+Enter up"},
      {Key(MessageKind::kKeyUp, kKeyEnter), kEventKeyUp, kKeyEnter, "Enter up"},
      {Key(MessageKind::kKeyDown, kKeyF12), kEventKeyDown, kKeyF12, "F12"},
      {Button(MessageKind::kButtonDown, MouseButton::kLeft), kEventMouseDown, 0, "left down"},
      {Button(MessageKind::kButtonUp, MouseButton::kLeft), kEventMouseUp, 0, "left up"},
      {Button(MessageKind::kButtonDown, MouseButton::kRight), kEventMouseButton, kRightButtonDown, "right down"},
      {Button(MessageKind::kButtonUp, MouseButton::kRight), kEventMouseButton, kRightButtonUp, "right up"},
      {Button(MessageKind::kButtonDown, MouseButton::kMiddle), kEventMouseButton, kMiddleButtonDown, "middle down"},
      {Button(MessageKind::kButtonUp, MouseButton::kMiddle), kEventMouseButton, kMiddleButtonUp, "middle up"},
      {Button(MessageKind::kButtonDown, MouseButton::kX1), kEventMouseButton, kExtraButton1Down, "X1 down"},
      {Button(MessageKind::kButtonDown, MouseButton::kX2), kEventMouseButton, kExtraButton2Down, "X2 down"},
      {Button(MessageKind::kButtonUp, MouseButton::kX2), -1, 0, "X2 up"},
      {Button(MessageKind::kHover, MouseButton::kLeft), kEventMouseHover, 0, "hover"},
      {Button(MessageKind::kMouseLeave, MouseButton::kLeft), kEventMouseLeave, 0, "leave"},
  };
  for (const Case& c : cases) {
    // Emptied for each row, so the size check below counts the events of one message only.
    gDelivered.clear();
    EXPECT_EQ(mData->MsgProc(c.message), c.handled) << c.what;
    if (c.kind < 0) {
      EXPECT_TRUE(gDelivered.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(gDelivered.size(), 1u) << c.what;
    EXPECT_EQ(gDelivered[0].kind, c.kind) << c.what;
    EXPECT_EQ(gDelivered[0].code, c.code) << c.what;
  }
  // Nothing in the table may take the queued path, which close and activation use.
  EXPECT_EQ(mData->GetQueuedEventCount(), 0u);
}

TEST_F(MessageProcedureTest, WheelAndCharacters) {
  Message wheel;
  wheel.kind = MessageKind::kWheel;
  wheel.wheel = 1;
  mData->MsgProc(wheel);
  wheel.wheel = -1;
  mData->MsgProc(wheel);
  Message character;
  character.kind = MessageKind::kChar;
  // In UTF-16 this code point takes two units; here it must arrive whole, in a single event.
  character.codePoint = 0x1D11E;  // outside the basic plane: one event
  mData->MsgProc(character);
  ASSERT_EQ(gDelivered.size(), 3u);
  EXPECT_EQ(gDelivered[0].code, kWheelForward);
  EXPECT_EQ(gDelivered[1].code, kWheelBackward);
  EXPECT_EQ(gDelivered[2].kind, kEventChar);
  EXPECT_EQ(gDelivered[2].code, 0x1D11E);
}

TEST_F(MessageProcedureTest, CloseAndActivationWaitForTheFrameMove) {
  Message close;
  close.kind = MessageKind::kClose;
  EXPECT_TRUE(mData->MsgProc(close)) << "handled: the window is not destroyed";
  Message inactive;
  inactive.kind = MessageKind::kActivate;
  inactive.active = false;
  EXPECT_FALSE(mData->MsgProc(inactive)) << "activation goes on to the framework";
  // The window is already inactive after the first message, so this one adds nothing: one close
  // and one activation make the count of 2.
  EXPECT_FALSE(mData->MsgProc(inactive));
  EXPECT_TRUE(gDelivered.empty());
  EXPECT_EQ(mData->GetQueuedEventCount(), 2u) << "a repeated state makes no second event";

  gAnswer = false;  // a queued event's answer is ignored
  // Delivers in the order of arrival, the close request first.
  mData->DispatchQueuedEvents();
  ASSERT_EQ(gDelivered.size(), 2u);
  EXPECT_EQ(gDelivered[0].kind, kEventQuitRequest);
  EXPECT_EQ(gDelivered[1].kind, kEventActivate);
  // The code carries the new state, 0 for inactive.
  EXPECT_EQ(gDelivered[1].code, 0);
  // The callback has just refused both events, yet no quit follows, unlike for events delivered at
  // once.
  EXPECT_FALSE(mData->GetFramework().IsQuitPosted());
}

TEST_F(MessageProcedureTest, InactiveWindowPausesTheSound) {
  // Not destroyed here: the fixture's TearDown does it.
  TSoundManager* sound = CreateSoundManager();
  mData->SetActive(false);
  EXPECT_TRUE(sound->IsGloballyPaused());
  mData->SetActive(true);
  EXPECT_FALSE(sound->IsGloballyPaused());
}

TEST_F(MessageProcedureTest, AltF1TogglesTheStatisticsOverlay) {
  TRenderer* renderer = GetRenderer();
  ASSERT_NE(renderer, nullptr);
  // Reading the switch also flips it. If the overlay was on, this call turns it off and returns
  // true, Alt+F1 turns it on, and the call below turns it off and returns true again. Without a
  // flip in between, the two results would differ.
  bool before = renderer->ToggleStats();  // true: the overlay is now off
  mData->MsgProc(Key(MessageKind::kKeyDown, kKeyF1, kModAlt, true));
  EXPECT_EQ(renderer->ToggleStats(), before) << "Alt+F1 flipped the switch once";
  EXPECT_TRUE(gDelivered.empty());
  // TearDown does not destroy the renderer, so the test that asked for it does.
  DestroyRenderer();
}

TEST_F(MessageProcedureTest, RefusedOrUnheardEventsQuit) {
  gAnswer = false;
  // An ordinary key is delivered at once, so the refusal takes effect inside this call; the quit
  // it posts has exit code 0.
  mData->MsgProc(Key(MessageKind::kKeyDown, 'A'));
  EXPECT_TRUE(mData->GetFramework().IsQuitPosted());
  EXPECT_EQ(mData->GetFramework().QuitCode(), 0);
}

TEST(CallEventCallback, WithoutACallbackLogsAndRefuses) {
  TempDir temp;
  // Sends the log to a temporary folder so that the message can be read back from the file.
  InitLog(temp.Path().c_str());
  StoreProgramPaths();
  TPlatformData data("--multiple", 1, true);
  TPlatform facade(&data);
  // Left at its defaults: without a callback nobody looks at the event.
  TPlatformEvent event;
  EXPECT_FALSE(data.CallEventCallback(&event));
  EXPECT_NE(ReadWholeFile((temp.Path() / "logfile.txt").string()).find("No event function registered! ERROR! Abort!"),
            std::string::npos);
  // Ends logging to the temporary folder before that folder's object goes out of scope.
  InitLog(nullptr);
  // The clean-up the fixture would do, by hand because this test stands outside it.
  data.DeleteWindowManager();
  ClearConfig();
}

}  // namespace
