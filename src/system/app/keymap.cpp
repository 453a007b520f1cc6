#include "system/app/keymap.h"

namespace sys::app {

namespace {

std::optional<EngineKey> Key(int code, bool extended = false) { return EngineKey{code, extended}; }

// Punctuation keys by their US position and by the character a layout puts
// on a letter position. "=" is 43, the code of the "=+" key.
struct Punctuation {
  SDL_Scancode scancode;
  SDL_Keycode sym;
  int code;
};
constexpr Punctuation kPunctuation[] = {
    {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, ';'},       {SDL_SCANCODE_EQUALS, SDLK_EQUALS, '+'},
    {SDL_SCANCODE_COMMA, SDLK_COMMA, ','},               {SDL_SCANCODE_MINUS, SDLK_MINUS, '-'},
    {SDL_SCANCODE_PERIOD, SDLK_PERIOD, '.'},             {SDL_SCANCODE_SLASH, SDLK_SLASH, '/'},
    {SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, '`'},           {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, '['},
    {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, '\\'},      {SDL_SCANCODE_NONUSHASH, SDLK_UNKNOWN, '\\'},
    {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, ']'}, {SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, '\''},
};

// Keys whose engine code follows their position, whatever the layout says.
std::optional<EngineKey> MapScancode(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_RETURN: return Key(key::kEnter);
    case SDL_SCANCODE_KP_ENTER: return Key(key::kEnter, true);
    case SDL_SCANCODE_ESCAPE: return Key(key::kEscape);
    case SDL_SCANCODE_TAB: return Key(key::kTab);
    case SDL_SCANCODE_BACKSPACE: return Key(key::kBackspace);
    case SDL_SCANCODE_SPACE: return Key(key::kSpace);
    case SDL_SCANCODE_HOME: return Key(key::kHome, true);
    case SDL_SCANCODE_END: return Key(key::kEnd, true);
    case SDL_SCANCODE_UP: return Key(key::kUp, true);
    case SDL_SCANCODE_DOWN: return Key(key::kDown, true);
    case SDL_SCANCODE_LEFT: return Key(key::kLeft, true);
    case SDL_SCANCODE_RIGHT: return Key(key::kRight, true);
    case SDL_SCANCODE_INSERT: return Key(key::kInsert, true);
    case SDL_SCANCODE_DELETE: return Key(key::kDelete, true);
    case SDL_SCANCODE_PAGEUP: return Key(key::kPageUp, true);
    case SDL_SCANCODE_PAGEDOWN: return Key(key::kPageDown, true);
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key(key::kShift);
    case SDL_SCANCODE_LCTRL: return Key(key::kControl);
    case SDL_SCANCODE_RCTRL: return Key(key::kControl, true);
    case SDL_SCANCODE_LALT: return Key(key::kAlt);
    case SDL_SCANCODE_RALT: return Key(key::kAlt, true);
    case SDL_SCANCODE_KP_MULTIPLY: return Key('*');
    case SDL_SCANCODE_KP_PLUS: return Key('+');
    case SDL_SCANCODE_KP_MINUS: return Key('-');
    case SDL_SCANCODE_KP_PERIOD: return Key('.');
    case SDL_SCANCODE_KP_DIVIDE: return Key('/', true);
    case SDL_SCANCODE_KP_COMMA: return Key(10);  // the keypad separator
    case SDL_SCANCODE_NONUSBACKSLASH: return Key(226);
    case SDL_SCANCODE_PAUSE: return Key(key::kPause);
    case SDL_SCANCODE_CAPSLOCK: return Key(20);
    case SDL_SCANCODE_NUMLOCKCLEAR: return Key(144, true);
    case SDL_SCANCODE_SCROLLLOCK: return Key(145);
    case SDL_SCANCODE_PRINTSCREEN: return Key(44, true);
    case SDL_SCANCODE_LGUI: return Key(91, true);
    case SDL_SCANCODE_RGUI: return Key(92, true);
    case SDL_SCANCODE_APPLICATION: return Key(93, true);
    default: break;
  }
  for (const Punctuation& p : kPunctuation) {
    if (p.scancode == scancode) return Key(p.code);
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return Key(key::kF1 + (scancode - SDL_SCANCODE_F1));
  }
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return Key(0);
  // Digits of the main row and of the keypad give the same codes.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return Key('1' + (scancode - SDL_SCANCODE_1));
  if (scancode == SDL_SCANCODE_0) return Key('0');
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return Key('1' + (scancode - SDL_SCANCODE_KP_1));
  }
  if (scancode == SDL_SCANCODE_KP_0) return Key('0');
  return std::nullopt;
}

}  // namespace

std::optional<EngineKey> MapKey(const SDL_Keysym& keysym) {
  // Letters follow the layout (an AZERTY "A" key is A), and where the layout
  // gives no Latin letter, the key's position.
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return Key('A' + (keysym.sym - SDLK_a));
  if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z) {
    // A layout may put punctuation there (AZERTY's "," on the M position).
    for (const Punctuation& p : kPunctuation) {
      if (p.sym != SDLK_UNKNOWN && p.sym == keysym.sym) return Key(p.code);
    }
    return Key('A' + (keysym.scancode - SDL_SCANCODE_A));
  }
  return MapScancode(keysym.scancode);
}

}  // namespace sys::app
