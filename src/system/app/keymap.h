#pragma once
// SDL keys to the engine's key codes: letters and digits as upper-case ASCII,
// the navigation and modifier keys as small negative numbers, punctuation by
// its position on the keyboard, other keys by their Windows virtual-key number.
#include <SDL2/SDL_keyboard.h>

#include <optional>

namespace sys::app {

namespace key {
enum : int {
  kBackspace = 8,
  kTab = 9,
  kEnter = 13,
  kPause = 19,
  kEscape = 27,
  kSpace = 32,
  kEnd = 35,
  kHome = 36,
  kUp = -128,
  kDown = -127,
  kLeft = -126,
  kRight = -125,
  kInsert = -124,
  kPageUp = -123,
  kPageDown = -122,
  kShift = -121,
  kControl = -120,
  kAlt = -119,
  kDelete = -1,
  kF1 = -100,  // F1..F12 are -100..-89
  kF4 = -97,
  kF12 = -89,
};
}  // namespace key

struct EngineKey {
  int code = 0;
  bool extended = false;
};

// Nothing for keys the engine has no code for; those make no key messages.
std::optional<EngineKey> MapKey(const SDL_Keysym& keysym);

}  // namespace sys::app
