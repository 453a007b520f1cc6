#pragma once
// The window messages the layer hands to the program's message procedure,
// made from SDL events. They carry what a Windows window procedure would have
// seen: positions in back-buffer pixels, engine key codes, Unicode characters.
#include <cstdint>

namespace sys::app {

enum class MessageKind : uint8_t {
  kClose,       // close button, window menu, Alt+F4, SIGINT/SIGTERM
  kActivate,    // the window became active or inactive: `active`
  kMouseMove,
  kButtonDown,  // `button`; any click count
  kButtonUp,
  kWheel,       // `wheel` > 0 turned forward, < 0 backward
  kHover,       // the pointer rested (only while hover tracking is requested)
  kMouseLeave,  // the pointer left the window (only while leave tracking is requested)
  kKeyDown,     // `key`, `system`, `repeat`
  kKeyUp,
  kChar,        // `codePoint`
};

enum class MouseButton : uint8_t { kLeft, kRight, kMiddle, kX1, kX2 };

// Modifier bits, as the engine's events carry them.
enum : int {
  kModShift = 1,
  kModControl = 2,
  kModAlt = 4,       // only on system keys
  kModExtended = 8,  // keys of the extended block (arrows, right Control, keypad Enter...)
};

struct Message {
  MessageKind kind = MessageKind::kMouseMove;
  // The pointer in back-buffer pixels: the event's own position for mouse
  // messages, the current one for the rest.
  int x = 0;
  int y = 0;
  // Mouse messages: shift and control. Keys: shift, control, alt for system
  // keys, extended. Characters: shift, control, extended. Close, hover and
  // activation: the current shift and control.
  int modifiers = 0;
  MouseButton button = MouseButton::kLeft;
  int wheel = 0;
  int key = 0;            // engine key code
  bool system = false;    // a key pressed or released while Alt (without Control) is held
  bool repeat = false;    // key auto-repeat
  uint32_t codePoint = 0;
  bool active = false;
};

}  // namespace sys::app
