/*
 * Every method that sends input fills a zeroed SDL_Event and pushes it on SDL's queue, where the
 * program meets it when it next takes events. All but Quit stamp a window id on it. Key events
 * carry the modifier mask kept here, and button events carry the position of the last MoveTo, so a
 * click at a given place needs MoveTo first.
 */
#pragma once
// Pushes SDL input events the way a keyboard and mouse over the given window
// would make them, for tests that drive the program headless. The modifier
// state lives here, since SDL's own keyboard state never sees pushed events.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstring>

class SdlInput {
 public:
  explicit SdlInput(uint32_t windowId = 0) : mWindowId(windowId) {}
  void SetWindow(uint32_t windowId) { mWindowId = windowId; }
  uint16_t Mod() const { return mMod; }

  // `sym` 0 takes the US layout's key for the scancode.
  void KeyDown(SDL_Scancode scancode, SDL_Keycode sym = 0, bool repeat = false) {
    // Updated before the event is built, so pressing left Shift already carries KMOD_LSHIFT; KeyUp
    // likewise clears the bit first, so the release no longer has it.
    mMod |= ModOf(scancode);
    Key(SDL_KEYDOWN, scancode, sym, repeat);
  }
  void KeyUp(SDL_Scancode scancode, SDL_Keycode sym = 0) {
    mMod &= static_cast<uint16_t>(~ModOf(scancode));
    Key(SDL_KEYUP, scancode, sym, false);
  }
  void Press(SDL_Scancode scancode, SDL_Keycode sym = 0) {
    KeyDown(scancode, sym);
    KeyUp(scancode, sym);
  }
  void Text(const char* utf8) {
    SDL_Event event{};
    event.text.type = SDL_TEXTINPUT;
    event.text.windowID = mWindowId;
    // The buffer starts zeroed and its last byte is never written, so longer text is cut but still
    // ends in a null.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
  }

  void MoveTo(int x, int y) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.windowID = mWindowId;
    // The relative motion needs the old position, so it is computed before mX and mY change: from
    // (10, 5) to (12, 5) gives 2 and 0.
    event.motion.xrel = x - mX;
    event.motion.yrel = y - mY;
    event.motion.x = mX = x;
    event.motion.y = mY = y;
    SDL_PushEvent(&event);
  }
  // One call is one event, so a click takes a press and a release. Nothing here times double
  // clicks; the caller passes the count.
  void Button(uint8_t button, bool down, uint8_t clicks = 1) {
    SDL_Event event{};
    event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = mWindowId;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    event.button.x = mX;
    event.button.y = mY;
    SDL_PushEvent(&event);
  }
  void Wheel(int y, int x = 0, bool flipped = false) {
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = mWindowId;
    event.wheel.x = x;
    event.wheel.y = y;
    // Only the direction flag changes; x and y go out as given, without a change of sign.
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
  }

  void Window(SDL_WindowEventID id, int data1 = 0, int data2 = 0, uint32_t windowId = 0) {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    // Zero means the current window; another id addresses this one event without changing the
    // target of later ones.
    event.window.windowID = windowId ? windowId : mWindowId;
    event.window.event = id;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
  }
  void Quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }

 private:
  static uint16_t ModOf(SDL_Scancode scancode) {
    switch (scancode) {
      case SDL_SCANCODE_LSHIFT: return KMOD_LSHIFT;
      case SDL_SCANCODE_RSHIFT: return KMOD_RSHIFT;
      case SDL_SCANCODE_LCTRL: return KMOD_LCTRL;
      case SDL_SCANCODE_RCTRL: return KMOD_RCTRL;
      case SDL_SCANCODE_LALT: return KMOD_LALT;
      case SDL_SCANCODE_RALT: return KMOD_RALT;
      // Other keys, Caps Lock included, leave the mask as it is.
      default: return 0;
    }
  }
  void Key(uint32_t type, SDL_Scancode scancode, SDL_Keycode sym, bool repeat) {
    SDL_Event event{};
    event.key.type = type;
    event.key.windowID = mWindowId;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym ? sym : SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = mMod;
    SDL_PushEvent(&event);
  }

  uint32_t mWindowId;
  uint16_t mMod = 0;
  int mX = 0;
  int mY = 0;
};
