// SDL input pushed at the window comes out of the layer as the window
// messages a Windows window procedure would have seen.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "appprinters.h"
#include "support/pinlibraries.h"
#include "support/sdlinput.h"
#include "support/steppedtime.h"
#include "system/app/framework.h"
#include "system/app/keymap.h"

using namespace sys::app;

namespace {

// Fixture with an initialised framework and an open 800 x 600 window. A test pushes SDL events
// through input, calls Pump, and reads the resulting messages from the recorded list; nothing is
// recorded until the framework pumps.
class MessagesTest : public ::testing::Test {
 protected:
  // The ASSERTs end the set-up at the first failure, since the window's id is needed further down.
  // The closing Pump throws away whatever opening the window queued, so a test counts its own
  // messages alone.
  void SetUp() override {
    ASSERT_TRUE(framework.Init());
    ASSERT_TRUE(framework.CreateWindow("messages", 800, 600));
    PinLoadedLibraries();
    input.SetWindow(framework.Window().Id());
    // The message is recorded before the handler is asked, so a test sees it whether the handler
    // takes it or not. Without a handler the answer is false, which leaves the message to the
    // framework: a close then posts the quit.
    framework.SetMessageCallback([this](const Message& message) {
      seen.push_back(message);
      return handler ? handler(message) : false;
    });
    Pump();
  }

  // Clears the record, then lets the framework turn the queued events into messages. The result
  // refers to seen itself, so the next Pump empties it; tests that pump again while holding a
  // result keep a copy.
  const std::vector<Message>& Pump() {
    seen.clear();
    framework.PumpMessages();
    return seen;
  }

  Framework framework;
  SdlInput input;
  std::vector<Message> seen;
  // Stands for the program's window procedure: true means it took the message. Empty by default,
  // which counts as false.
  std::function<bool(const Message&)> handler;
};

// One key press and what it must give. The keys in held go down first, and their own messages are
// not compared.
struct KeyCase {
  const char* name;
  std::vector<SDL_Scancode> held;
  SDL_Scancode scancode;
  SDL_Keycode sym;  // 0: the US layout's
  // Keys that stand for a character use its code, with capitals for letters; F1 to F12 run from
  // -100 to -89. A 0, as for F13, still arrives as a message.
  int code;
  int modifiers;
  // True when Alt is down without Control, as Windows tells its system key messages from plain
  // ones.
  bool system;
  // Plain letters and digits have -1 as well: their characters come from SDL's text events, which
  // this test does not push. The key-down itself gives characters for control keys such as Enter
  // and for Control with a letter.
  int character;  // -1: none
};

// Sends each case through a press and a release with the modifiers held around it, and compares
// the messages of the two steps separately.
TEST_F(MessagesTest, KeysGiveEngineCodesAndWindowsCharacters) {
  constexpr int ext = kModExtended;
  // Pairs worth keeping: Enter and keypad Enter share code 13 and differ in the extended flag
  // alone. Control with a letter gives the letter's place in the alphabet, so C gives 3 and Z
  // gives 26. Control with Alt reports Control alone, is no system key and gives no character, as
  // AltGr does on Windows. The AZERTY rows follow the layout's symbol, while the Cyrillic letter
  // falls back to the key's position, F.
  const KeyCase cases[] = {
      {"letter", {}, SDL_SCANCODE_A, 0, 'A', 0, false, -1},
      {"shift letter", {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_A, 0, 'A', kModShift, false, -1},
      {"digit", {}, SDL_SCANCODE_5, 0, '5', 0, false, -1},
      {"keypad digit", {}, SDL_SCANCODE_KP_5, 0, '5', 0, false, -1},
      {"F1", {}, SDL_SCANCODE_F1, 0, -100, 0, false, -1},
      {"F12", {}, SDL_SCANCODE_F12, 0, -89, 0, false, -1},
      {"F13", {}, SDL_SCANCODE_F13, 0, 0, 0, false, -1},
      {"up", {}, SDL_SCANCODE_UP, 0, -128, ext, false, -1},
      {"down", {}, SDL_SCANCODE_DOWN, 0, -127, ext, false, -1},
      {"left", {}, SDL_SCANCODE_LEFT, 0, -126, ext, false, -1},
      {"right", {}, SDL_SCANCODE_RIGHT, 0, -125, ext, false, -1},
      {"insert", {}, SDL_SCANCODE_INSERT, 0, -124, ext, false, -1},
      {"shift insert", {SDL_SCANCODE_RSHIFT}, SDL_SCANCODE_INSERT, 0, -124, kModShift | ext, false, -1},
      {"page up", {}, SDL_SCANCODE_PAGEUP, 0, -123, ext, false, -1},
      {"page down", {}, SDL_SCANCODE_PAGEDOWN, 0, -122, ext, false, -1},
      {"delete", {}, SDL_SCANCODE_DELETE, 0, -1, ext, false, -1},
      {"home", {}, SDL_SCANCODE_HOME, 0, 36, ext, false, -1},
      {"end", {}, SDL_SCANCODE_END, 0, 35, ext, false, -1},
      {"left shift", {}, SDL_SCANCODE_LSHIFT, 0, -121, kModShift, false, -1},
      {"right control", {}, SDL_SCANCODE_RCTRL, 0, -120, kModControl | ext, false, -1},
      {"left alt", {}, SDL_SCANCODE_LALT, 0, -119, kModAlt, true, -1},
      {"space", {}, SDL_SCANCODE_SPACE, 0, 32, 0, false, -1},
      {"enter", {}, SDL_SCANCODE_RETURN, 0, 13, 0, false, 13},
      {"keypad enter", {}, SDL_SCANCODE_KP_ENTER, 0, 13, ext, false, 13},
      {"escape", {}, SDL_SCANCODE_ESCAPE, 0, 27, 0, false, 27},
      {"tab", {}, SDL_SCANCODE_TAB, 0, 9, 0, false, 9},
      {"shift tab", {SDL_SCANCODE_LSHIFT}, SDL_SCANCODE_TAB, 0, 9, kModShift, false, 9},
      {"backspace", {}, SDL_SCANCODE_BACKSPACE, 0, 8, 0, false, 8},
      {"control C", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_C, 0, 'C', kModControl, false, 3},
      {"control Z", {SDL_SCANCODE_RCTRL}, SDL_SCANCODE_Z, 0, 'Z', kModControl, false, 26},
      {"control enter", {SDL_SCANCODE_LCTRL}, SDL_SCANCODE_RETURN, 0, 13, kModControl, false, 13},
      {"alt letter", {SDL_SCANCODE_LALT}, SDL_SCANCODE_A, 0, 'A', kModAlt, true, -1},
      {"alt enter", {SDL_SCANCODE_LALT}, SDL_SCANCODE_RETURN, 0, 13, kModAlt, true, -1},
      {"control alt letter", {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT}, SDL_SCANCODE_A, 0, 'A', kModControl, false, -1},
      {"equals", {}, SDL_SCANCODE_EQUALS, 0, 43, 0, false, -1},
      {"semicolon", {}, SDL_SCANCODE_SEMICOLON, 0, 59, 0, false, -1},
      {"comma", {}, SDL_SCANCODE_COMMA, 0, 44, 0, false, -1},
      {"minus", {}, SDL_SCANCODE_MINUS, 0, 45, 0, false, -1},
      {"period", {}, SDL_SCANCODE_PERIOD, 0, 46, 0, false, -1},
      {"slash", {}, SDL_SCANCODE_SLASH, 0, 47, 0, false, -1},
      {"grave", {}, SDL_SCANCODE_GRAVE, 0, 96, 0, false, -1},
      {"left bracket", {}, SDL_SCANCODE_LEFTBRACKET, 0, 91, 0, false, -1},
      {"backslash", {}, SDL_SCANCODE_BACKSLASH, 0, 92, 0, false, -1},
      {"right bracket", {}, SDL_SCANCODE_RIGHTBRACKET, 0, 93, 0, false, -1},
      {"apostrophe", {}, SDL_SCANCODE_APOSTROPHE, 0, 39, 0, false, -1},
      {"keypad multiply", {}, SDL_SCANCODE_KP_MULTIPLY, 0, 42, 0, false, -1},
      {"keypad plus", {}, SDL_SCANCODE_KP_PLUS, 0, 43, 0, false, -1},
      {"keypad minus", {}, SDL_SCANCODE_KP_MINUS, 0, 45, 0, false, -1},
      {"keypad period", {}, SDL_SCANCODE_KP_PERIOD, 0, 46, 0, false, -1},
      {"keypad divide", {}, SDL_SCANCODE_KP_DIVIDE, 0, 47, ext, false, -1},
      {"pause", {}, SDL_SCANCODE_PAUSE, 0, 19, 0, false, -1},
      {"caps lock", {}, SDL_SCANCODE_CAPSLOCK, 0, 20, 0, false, -1},
      {"menu", {}, SDL_SCANCODE_APPLICATION, 0, 93, ext, false, -1},
      {"AZERTY A on the Q position", {}, SDL_SCANCODE_Q, SDLK_a, 'A', 0, false, -1},
      {"AZERTY M on the semicolon position", {}, SDL_SCANCODE_SEMICOLON, SDLK_m, 'M', 0, false, -1},
      {"AZERTY comma on the M position", {}, SDL_SCANCODE_M, SDLK_COMMA, 44, 0, false, -1},
      {"Cyrillic letter by position", {}, SDL_SCANCODE_F, 0x0430, 'F', 0, false, -1},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Pumped apart from the key under test, so that the modifiers' own key-downs do not add to the
    // count below.
    for (SDL_Scancode held : c.held) input.KeyDown(held);
    Pump();
    input.KeyDown(c.scancode, c.sym);
    std::vector<Message> got = Pump();
    // An ASSERT, since got[0] and got[1] are read next and a short list must end the test here.
    ASSERT_EQ(got.size(), c.character < 0 ? 1u : 2u);
    EXPECT_EQ(got[0].kind, MessageKind::kKeyDown);
    EXPECT_EQ(got[0].key, c.code);
    EXPECT_EQ(got[0].modifiers, c.modifiers);
    EXPECT_EQ(got[0].system, c.system);
    if (c.character >= 0) {
      EXPECT_EQ(got[1].kind, MessageKind::kChar);
      EXPECT_EQ(got[1].codePoint, static_cast<uint32_t>(c.character));
      // The character repeats the key-down's flags apart from Alt; keypad Enter, for one, keeps
      // the extended flag on both.
      EXPECT_EQ(got[1].modifiers, c.modifiers & ~kModAlt);
    }
    input.KeyUp(c.scancode, c.sym);
    got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, MessageKind::kKeyUp);
    // The release must name the same code as the press. Its modifiers are not compared: letting go
    // of Shift itself, for example, changes them.
    EXPECT_EQ(got[0].key, c.code);
    // Modifiers left down would leak into the next case, so they are released and their messages
    // dropped.
    for (SDL_Scancode held : c.held) input.KeyUp(held);
    Pump();
  }
}

// Unlike F13, which arrives with code 0, these media keys give no message at all, neither for the
// press nor for the release.
TEST_F(MessagesTest, KeysWithoutEngineCodeGiveNothing) {
  input.Press(SDL_SCANCODE_VOLUMEUP);
  input.Press(SDL_SCANCODE_AUDIONEXT);
  EXPECT_TRUE(Pump().empty());
}

// The order is key-down, character, repeated key-down, character, so the repeat sits at index 2
// and its backspace character at index 3.
TEST_F(MessagesTest, RepeatsAreKeyDownsWithTheirCharacters) {
  input.KeyDown(SDL_SCANCODE_BACKSPACE);
  input.KeyDown(SDL_SCANCODE_BACKSPACE, 0, true);
  const std::vector<Message>& got = Pump();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_FALSE(got[0].repeat);
  EXPECT_TRUE(got[2].repeat);
  EXPECT_EQ(got[2].kind, MessageKind::kKeyDown);
  EXPECT_EQ(got[3].codePoint, 8u);
}

// One to four UTF-8 bytes make one message each: C3 A9 becomes 0xE9, E2 82 AC becomes 0x20AC, and
// F0 9F 98 80 becomes 0x1F600 whole, not as two UTF-16 surrogates.
TEST_F(MessagesTest, TextGivesOneCharacterPerCodePoint) {
  input.Text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // a, e acute, euro, an emoji outside the BMP
  std::vector<Message> got = Pump();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].codePoint, 0x61u);
  EXPECT_EQ(got[1].codePoint, 0xE9u);
  EXPECT_EQ(got[2].codePoint, 0x20ACu);
  EXPECT_EQ(got[3].codePoint, 0x1F600u);
  for (const Message& m : got) EXPECT_EQ(m.kind, MessageKind::kChar);

  // C3 needs a following byte from 80 to BF. The bracket is 28, so C3 is dropped but the bracket
  // must survive as a character of its own. ED A0 80 would decode to the surrogate D800.
  input.Text("x\xC3(\xED\xA0\x80y");  // a cut sequence and an encoded surrogate are dropped
  got = Pump();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].codePoint, uint32_t{'x'});
  EXPECT_EQ(got[1].codePoint, uint32_t{'('});
  EXPECT_EQ(got[2].codePoint, uint32_t{'y'});
}

// The left Alt suppresses text, while the right one, AltGr on many layouts, is needed to type
// characters such as @ and must let them through.
TEST_F(MessagesTest, TextIsDroppedUnderAltButNotAltGr) {
  input.KeyDown(SDL_SCANCODE_LALT);
  input.Text("q");
  std::vector<Message> got = Pump();
  ASSERT_EQ(got.size(), 1u);  // the Alt key-down alone
  input.KeyUp(SDL_SCANCODE_LALT);
  input.KeyDown(SDL_SCANCODE_RALT);
  // Drops the left Alt's release and the right Alt's press, leaving the @ alone in the next list.
  Pump();
  input.Text("@");
  got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].codePoint, uint32_t{'@'});
  // The right Alt is still down, yet the character does not report it.
  EXPECT_EQ(got[0].modifiers, 0);
}

// Shift and Alt are held throughout to show that mouse messages report the first and leave out the
// second.
TEST_F(MessagesTest, MouseButtonsMovesAndWheel) {
  input.KeyDown(SDL_SCANCODE_LSHIFT);
  input.KeyDown(SDL_SCANCODE_LALT);
  Pump();
  input.MoveTo(120, 45);
  input.Button(SDL_BUTTON_LEFT, true);
  input.Button(SDL_BUTTON_LEFT, true, 2);  // a double click is a down like any other
  input.Button(SDL_BUTTON_LEFT, false);
  input.Button(SDL_BUTTON_RIGHT, true);
  input.Button(SDL_BUTTON_MIDDLE, false);
  input.Button(SDL_BUTTON_X1, true);
  input.Button(SDL_BUTTON_X2, true);
  input.Wheel(1);
  input.Wheel(-3);
  input.Wheel(2, 0, true);  // flipped: the user turned it backward
  input.Wheel(0, 4);        // sideways: nothing
  std::vector<Message> got = Pump();
  struct Expected {
    MessageKind kind;
    MouseButton button;
    int wheel;
  };
  // Eleven messages for twelve events, as the sideways turn gives none. The button of a move or
  // wheel entry is a filler and is not compared.
  const Expected expected[] = {
      {MessageKind::kMouseMove, MouseButton::kLeft, 0},   {MessageKind::kButtonDown, MouseButton::kLeft, 0},
      {MessageKind::kButtonDown, MouseButton::kLeft, 0},  {MessageKind::kButtonUp, MouseButton::kLeft, 0},
      {MessageKind::kButtonDown, MouseButton::kRight, 0}, {MessageKind::kButtonUp, MouseButton::kMiddle, 0},
      {MessageKind::kButtonDown, MouseButton::kX1, 0},    {MessageKind::kButtonDown, MouseButton::kX2, 0},
      {MessageKind::kWheel, MouseButton::kLeft, 1},       {MessageKind::kWheel, MouseButton::kLeft, -3},
      {MessageKind::kWheel, MouseButton::kLeft, -2},
  };
  ASSERT_EQ(got.size(), std::size(expected));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].kind, expected[i].kind);
    if (got[i].kind == MessageKind::kWheel) {
      EXPECT_EQ(got[i].wheel, expected[i].wheel);
    } else if (got[i].kind != MessageKind::kMouseMove) {
      EXPECT_EQ(got[i].button, expected[i].button);
    }
    // The wheel events bring the pointer's position too. The window still has the back buffer's
    // size, so 120, 45 comes through unscaled.
    EXPECT_EQ(got[i].x, 120);
    EXPECT_EQ(got[i].y, 45);
    EXPECT_EQ(got[i].modifiers, kModShift);  // mouse messages never carry Alt
  }
  EXPECT_EQ(framework.GetMousePosition().x, 120);
  // Left Alt is still down here, so this query leaves Alt out just as the messages do.
  EXPECT_EQ(framework.GetModifiers(), kModShift);
}

// The window resized by the window system (or a user without one): the
// 800 x 600 picture is shown fitted into it, and pointer positions come back
// in back-buffer pixels, outside the back buffer on the bars.
TEST_F(MessagesTest, PointerIsMappedBackThroughAResizedWindow) {
  struct Case {
    const char* what;
    Point window, backBuffer;
  };
  // In 1000 x 500 the height limits the scale: 800 * 500 / 600 gives a width of 667, and half of
  // the 333 left over, rounded down, puts the picture at 166. Window column 100 then lies at
  // (100.5 - 166) * 800 / 667 = -78.6, which rounds down to -79.
  struct Shape {
    int width, height;
    PictureRect picture;
    std::vector<Case> cases;
  } shapes[] = {
      {1000, 500, {166, 0, 667, 500},
       {{"the middle", {499, 250}, {400, 300}},
        {"the left bar", {100, 250}, {-79, 300}},
        {"the picture's last pixel", {832, 499}, {799, 599}}}},
      {800, 800, {0, 100, 800, 600},
       {{"the bar above", {400, 99}, {400, -1}}, {"the picture's top row", {400, 100}, {400, 0}}}},
      {800, 600, {0, 0, 800, 600}, {{"back at the game's size", {123, 456}, {123, 456}}}},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    SDL_SetWindowSize(framework.Window().Handle(), shape.width, shape.height);
    // The new size must be pumped before the picture is read or the pointer moved, as both depend
    // on it.
    Pump();
    EXPECT_EQ(framework.GetPicture(), shape.picture);
    for (const Case& c : shape.cases) {
      input.MoveTo(c.window.x, c.window.y);
      input.Button(SDL_BUTTON_LEFT, true);
      std::vector<Message> got = Pump();
      // The move and the press, and both must carry the mapped position.
      ASSERT_EQ(got.size(), 2u) << c.what;
      for (const Message& m : got) {
        EXPECT_EQ(m.x, c.backBuffer.x) << c.what;
        EXPECT_EQ(m.y, c.backBuffer.y) << c.what;
      }
      // Released and drained so that the next position starts with the button up.
      input.Button(SDL_BUTTON_LEFT, false);
      Pump();
    }
  }
  // The program places the pointer in back-buffer pixels.
  SDL_SetWindowSize(framework.Window().Handle(), 1000, 500);
  Pump();
  // The 1000 x 500 window shows 800 columns in 667, so some neighbouring back-buffer pixels share
  // a window pixel. This point is one that must come back unchanged.
  framework.SetMousePosition({250, 150});
  std::vector<Message> got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].x, 250);
  EXPECT_EQ(got[0].y, 150);
}

// The clock is stepped by hand, so the 400 ms limit can be checked to the millisecond.
// TrackMouse's first argument asks for the hover.
TEST_F(MessagesTest, HoverAfterRestRepeatsOnlyWhileRequested) {
  SteppedTime time;
  input.MoveTo(100, 100);
  Pump();
  framework.TrackMouse(true, true);

  // At 399 ms nothing may come; the next millisecond completes the 400 and brings the hover.
  time.Advance(399);
  EXPECT_TRUE(Pump().empty());
  time.Advance(1);
  std::vector<Message> got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, MessageKind::kHover);
  EXPECT_EQ(got[0].x, 100);

  // Not asked again: no more hovers.
  time.Advance(800);
  EXPECT_TRUE(Pump().empty());

  // Asked again from each hover, as the engine does: one every 400 ms at rest.
  handler = [this](const Message& m) {
    if (m.kind == MessageKind::kHover) framework.TrackMouse(true, false);
    return true;
  };
  // The earlier request was used up by its hover, so the chain has to be started once from
  // outside.
  framework.TrackMouse(true, false);
  int hovers = 0;
  // Twelve steps of 100 ms make 1200 ms, with hovers at 400, 800 and 1200. Pumping at each step
  // lets every new request start on time.
  for (int step = 0; step < 12; ++step) {
    time.Advance(100);
    for (const Message& m : Pump()) hovers += m.kind == MessageKind::kHover;
  }
  EXPECT_EQ(hovers, 3);

  // A move within the 4 x 4 square keeps the timer; one out of it restarts it.
  time.Advance(300);
  input.MoveTo(101, 99);
  Pump();
  time.Advance(100);
  got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, MessageKind::kHover);
  time.Advance(300);
  input.MoveTo(103, 99);
  Pump();
  time.Advance(100);
  // 400 ms after the request but 100 ms after the move out of the square, so nothing is due; the
  // 300 ms that follow complete the new wait.
  EXPECT_TRUE(Pump().empty());
  time.Advance(300);
  got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].x, 103);
}

// A leave is reported once per request: the second of two leaves finds the request used up.
TEST_F(MessagesTest, LeaveOnlyWhenTrackedAndEndsHover) {
  SteppedTime time;
  input.MoveTo(10, 10);
  input.Window(SDL_WINDOWEVENT_LEAVE);
  std::vector<Message> got = Pump();
  ASSERT_EQ(got.size(), 1u);  // the move; leave was not asked for

  framework.TrackMouse(true, true);
  input.Window(SDL_WINDOWEVENT_LEAVE);
  input.Window(SDL_WINDOWEVENT_LEAVE);
  got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, MessageKind::kMouseLeave);
  time.Advance(1000);
  EXPECT_TRUE(Pump().empty());  // the hover request ended with the leave
}

// The window counts as active while it has the focus and is not minimised, and a message comes
// when that answer changes. Four events therefore give a single deactivation, and the restore
// gives the activation.
TEST_F(MessagesTest, ActivationFollowsFocusAndMinimising) {
  EXPECT_TRUE(framework.IsActive());
  input.Window(SDL_WINDOWEVENT_FOCUS_LOST);
  input.Window(SDL_WINDOWEVENT_FOCUS_LOST);
  input.Window(SDL_WINDOWEVENT_MINIMIZED);
  input.Window(SDL_WINDOWEVENT_FOCUS_GAINED);  // focused but still minimised
  std::vector<Message> got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, MessageKind::kActivate);
  EXPECT_FALSE(got[0].active);
  EXPECT_TRUE(framework.IsMinimized());
  input.Window(SDL_WINDOWEVENT_RESTORED);
  got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].active);
  EXPECT_TRUE(framework.IsActive());
}

TEST_F(MessagesTest, CloseIsARequestTheProgramMayKeep) {
  // Taking the close keeps the window and posts no quit.
  handler = [](const Message& m) { return m.kind == MessageKind::kClose; };
  input.Window(SDL_WINDOWEVENT_CLOSE);
  input.Quit();  // SIGINT and SIGTERM come this way
  input.Window(SDL_WINDOWEVENT_CLOSE, 0, 0, framework.Window().Id() + 100);  // another window
  std::vector<Message> got = Pump();
  // Three events but two messages: the quit request counts as a close, and the event for a foreign
  // window id is ignored.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].kind, MessageKind::kClose);
  EXPECT_EQ(got[1].kind, MessageKind::kClose);
  EXPECT_FALSE(framework.IsQuitPosted());
  EXPECT_NE(framework.Window().Handle(), nullptr);

  handler = nullptr;  // a program that leaves the close alone is closed
  input.Window(SDL_WINDOWEVENT_CLOSE);
  Pump();
  EXPECT_TRUE(framework.IsQuitPosted());
  // The quit is already posted, so Run returns at once with exit code 0.
  EXPECT_EQ(framework.Run(), 0);
}

TEST_F(MessagesTest, AltF4IsASystemKeyThenACloseRequest) {
  // Leaves the keys to the framework, which is what turns Alt+F4 into a close, but takes that
  // close so the program stays open.
  handler = [](const Message& m) { return m.kind == MessageKind::kClose; };
  input.KeyDown(SDL_SCANCODE_LALT);
  Pump();
  input.KeyDown(SDL_SCANCODE_F4);
  input.KeyDown(SDL_SCANCODE_F4, 0, true);  // holding it closes once
  std::vector<Message> got = Pump();
  // F4 down, the close, then the repeated F4 without a second close.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, MessageKind::kKeyDown);
  EXPECT_EQ(got[0].key, key::kF4);
  EXPECT_TRUE(got[0].system);
  EXPECT_EQ(got[0].modifiers, kModAlt);
  EXPECT_EQ(got[1].kind, MessageKind::kClose);
  EXPECT_EQ(got[2].kind, MessageKind::kKeyDown);
  EXPECT_FALSE(framework.IsQuitPosted());

  // A program that takes the key itself gets no close.
  handler = [](const Message&) { return true; };
  // Releasing F4 first makes the next press a fresh one and not a repeat, so the missing close can
  // be put down to the handler alone. Alt is still held.
  input.KeyUp(SDL_SCANCODE_F4);
  input.KeyDown(SDL_SCANCODE_F4);
  got = Pump();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].kind, MessageKind::kKeyDown);

  // F4 without Alt is a plain key.
  handler = nullptr;
  input.KeyUp(SDL_SCANCODE_F4);
  input.KeyUp(SDL_SCANCODE_LALT);
  Pump();
  input.KeyDown(SDL_SCANCODE_F4);
  got = Pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(framework.IsQuitPosted());
}

// The press toggles the pause once: if the release toggled it too, time would already be running
// again at the first check.
TEST_F(MessagesTest, PauseKeyReachesTheProgramAndPausesTime) {
  input.Press(SDL_SCANCODE_PAUSE);
  std::vector<Message> got = Pump();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].key, key::kPause);
  EXPECT_TRUE(framework.IsTimePaused());
  input.Press(SDL_SCANCODE_PAUSE);
  Pump();
  EXPECT_FALSE(framework.IsTimePaused());
}

}  // namespace
