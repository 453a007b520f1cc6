#pragma once
// TPlatformEvent: one input or window event as the engine sees it, made by the
// platform from the window system's messages and handed to the game's event
// callback, which passes it on to the window manager.
#include <cstdint>
#include <memory>

#include "core/base/tstring.h"

// Event kinds (10 and 11 are never made).
enum TPlatformEventKind : int32_t {
  kEventQuitRequest = 0,   // queued
  kEventMouseDown = 1,     // left button down or double click
  kEventMouseButton = 2,   // other buttons and the wheel; code below
  kEventMouseUp = 3,       // left button up
  kEventMouseMove = 4,     // position, or movement in relative mouse mode
  kEventMouseLeave = 5,    // the mouse left the game window
  kEventMouseHover = 6,
  kEventKeyDown = 7,       // engine key code
  kEventKeyUp = 8,         // engine key code
  kEventChar = 9,          // Unicode code point
  kEventActivate = 12,     // 1 became active, 0 inactive; queued
  kEventFullScreen = 13,   // 1 now full screen, 0 windowed; queued
};

// Codes of kEventMouseButton.
enum TMouseButtonCode : int32_t {
  kRightButtonUp = 0,
  kRightButtonDown = 1,
  kMiddleButtonUp = 2,
  kMiddleButtonDown = 3,
  kExtraButton1Down = 4,
  kExtraButton2Down = 5,
  kWheelForward = 6,
  kWheelBackward = 7,
};

// Modifier bits.
enum TEventModifier : int32_t {
  kModShift = 1,
  kModControl = 2,
  kModAlt = 4,
  kModExtended = 8,
};

// Engine key codes that differ from the plain character code. Letters are
// upper-case ASCII, digits 48-57; Enter 13, Escape 27, Tab 9, Backspace 8,
// Space 32, Home 36, End 35 keep their values.
enum TKeyCode : int32_t {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyUp = -128,
  kKeyDown = -127,
  kKeyLeft = -126,
  kKeyRight = -125,
  kKeyInsert = -124,
  kKeyPageUp = -123,
  kKeyPageDown = -122,
  kKeyShift = -121,
  kKeyControl = -120,
  kKeyAlt = -119,
  kKeyF1 = -100,   // F1 to F12 are -100 to -89
  kKeyF12 = -89,
  kKeyDelete = -1,
};

struct TPlatformEvent {
  int32_t kind = 0;
  int32_t code = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t modifiers = 0;
  std::shared_ptr<void> payload;
};

// The name of a key code for hot-key texts: "Enter", "F1", "A", ...
TString GetKeyName(int32_t code);
