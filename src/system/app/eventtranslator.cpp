/*
 * Turns SDL events into engine messages appended to the caller's list. Translate passes each event
 * to the window, key, text or mouse handler, and Make starts every message with the current
 * position and modifiers. KeyEvent records the modifier state that TextEvent and Make later read,
 * so events must arrive in SDL's order. The window and back buffer sizes held here decide how
 * points map between the two. Hover messages come from Tick instead, since they depend on time
 * passing and not on an event.
 */
#include "system/app/eventtranslator.h"

#include "system/app/keymap.h"

namespace sys::app {

namespace {

int ShiftControl(uint16_t mod) {
  return ((mod & KMOD_SHIFT) ? kModShift : 0) | ((mod & KMOD_CTRL) ? kModControl : 0);
}

// Alt without Control: Windows makes these system keys and system characters.
bool SystemAlt(uint16_t mod) { return (mod & KMOD_ALT) && !(mod & KMOD_CTRL); }

// Next code point of UTF-8 text; malformed bytes are skipped.
bool NextCodePoint(const unsigned char*& p, uint32_t& codePoint) {
  while (*p) {
    unsigned char lead = *p++;
    if (lead < 0x80) {
      codePoint = lead;
      return true;
    }
    int extra;
    uint32_t value;
    uint32_t minimum;
    // The lead byte gives the count of continuation bytes and the top bits of the value; minimum
    // is the smallest value that needs this length. E2 82 AC starts with value 2, becomes 130
    // after 82 and 8364 (U+20AC) after AC.
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
      continue;
    }
    int i = 0;
    // The terminating zero is no continuation byte, so a sequence cut short at the end of the text
    // stops here without reading past it.
    for (; i < extra && (p[i] & 0xC0) == 0x80; ++i) value = (value << 6) | (p[i] & 0x3F);
    p += i;
    // Drops truncated sequences, overlong forms (C0 80 gives 0, below 0x80), surrogates and values
    // above U+10FFFF. Decoding resumes at the first byte not consumed, so a good character after a
    // broken one survives.
    if (i < extra || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) continue;
    codePoint = value;
    return true;
  }
  return false;
}

}  // namespace

// A new window counts as focused and not minimised from the start; the flags are set directly, so
// no kActivate message is made. The fresh tracker forgets hover and leave requests meant for the
// previous window.
void EventTranslator::AttachWindow(uint32_t windowId, int width, int height) {
  mWindowId = windowId;
  mFocused = true;
  mMinimized = false;
  mTracker = MouseTracker();
  SetWindowSize(width, height);
}

void EventTranslator::DetachWindow() {
  mWindowId = 0;
  mTracker = MouseTracker();
}

void EventTranslator::SetBackBuffer(int width, int height, bool stretched) {
  mBackBufferWidth = width;
  mBackBufferHeight = height;
  mStretched = stretched;
}

void EventTranslator::SetWindowSize(int width, int height) {
  mWindowWidth = width;
  mWindowHeight = height;
}

// Worked out anew on each call, so the two sizes can be set in either order and both conversions
// follow at once.
PictureRect EventTranslator::Picture() const {
  return PlacePicture(mBackBufferWidth, mBackBufferHeight, mWindowWidth, mWindowHeight, mStretched);
}

Point EventTranslator::ToBackBuffer(Point window) const {
  return WindowToBackBuffer(window, Picture(), mBackBufferWidth, mBackBufferHeight);
}

Point EventTranslator::ToWindow(Point backBuffer) const {
  return BackBufferToWindow(backBuffer, Picture(), mBackBufferWidth, mBackBufferHeight);
}

int EventTranslator::Modifiers() const { return ShiftControl(mKeyMod); }

Message EventTranslator::Make(MessageKind kind) const {
  Message message;
  message.kind = kind;
  Point at = MousePosition();
  message.x = at.x;
  message.y = at.y;
  message.modifiers = Modifiers();
  return message;
}

// The tracker gets mPointer as SDL reported it, not converted to the back buffer; MouseEvent feeds
// it the same units.
void EventTranslator::TrackMouse(bool hover, bool leave, uint32_t now) {
  mTracker.Request(hover, leave, mPointer.x, mPointer.y, now);
}

// Has to be called regularly even when no events arrive, with the same clock as the now given to
// TrackMouse and Translate.
void EventTranslator::Tick(uint32_t now, std::vector<Message>& out) {
  if (mTracker.TakeHover(now)) out.push_back(Make(MessageKind::kHover));
}

void EventTranslator::Translate(const SDL_Event& event, uint32_t now, std::vector<Message>& out) {
  switch (event.type) {
    case SDL_QUIT:  // SIGINT and SIGTERM: the program decides, as for the close button
      out.push_back(Make(MessageKind::kClose));
      break;
    case SDL_WINDOWEVENT:
      // Id 0 stands for no window, so window events still queued after DetachWindow are dropped.
      if (event.window.windowID == mWindowId && mWindowId != 0) WindowEvent(event.window, out);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      KeyEvent(event.key, out);
      break;
    case SDL_TEXTINPUT:
      TextEvent(event.text, out);
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      MouseEvent(event, now, out);
      break;
    default:
      break;
  }
}

// Stores both flags first, then reports only if IsActive gives a different answer than before; the
// message carries the new state.
void EventTranslator::UpdateActive(bool focused, bool minimized, std::vector<Message>& out) {
  bool was = IsActive();
  mFocused = focused;
  mMinimized = minimized;
  if (IsActive() == was) return;
  Message message = Make(MessageKind::kActivate);
  message.active = IsActive();
  out.push_back(message);
}

void EventTranslator::WindowEvent(const SDL_WindowEvent& event, std::vector<Message>& out) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back(Make(MessageKind::kClose));
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      UpdateActive(true, mMinimized, out);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      UpdateActive(false, mMinimized, out);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      UpdateActive(mFocused, true, out);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      UpdateActive(mFocused, false, out);
      break;
    // SDL sends this for size changes made by the program as well as by the user.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      SetWindowSize(event.data1, event.data2);
      break;
    case SDL_WINDOWEVENT_LEAVE:
      if (mTracker.TakeLeave()) out.push_back(Make(MessageKind::kMouseLeave));
      break;
    default:
      break;
  }
}

void EventTranslator::KeyEvent(const SDL_KeyboardEvent& event, std::vector<Message>& out) {
  // Recorded before the mapping test, so a key that MapKey does not know still updates the
  // modifiers of later messages.
  mKeyMod = event.keysym.mod;
  std::optional<EngineKey> mapped = MapKey(event.keysym);
  if (!mapped) return;
  bool down = event.type == SDL_KEYDOWN;
  Message message = Make(down ? MessageKind::kKeyDown : MessageKind::kKeyUp);
  message.key = mapped->code;
  message.system = SystemAlt(mKeyMod);
  message.repeat = event.repeat != 0;
  // kModAlt marks system keys only: Alt+Shift+X carries shift and alt, while Ctrl+Alt+X carries
  // control without alt.
  message.modifiers |= (message.system ? kModAlt : 0) | (mapped->extended ? kModExtended : 0);
  out.push_back(message);
  if (!down || message.system) return;

  // SDL gives no text for these; Windows sends their characters after the key.
  uint32_t character = 0;
  switch (mapped->code) {
    case key::kBackspace:
    case key::kTab:
    case key::kEnter:
    case key::kEscape:
      character = static_cast<uint32_t>(mapped->code);
      break;
    default:
      // Control with a letter gives its control character: Ctrl+C is 'C' - 'A' + 1 = 3, with or
      // without Shift. Control with Alt is left out, as AltGr can report that pair and its text
      // comes through TextEvent. Letters give 1 to 26, which leaves 0 free to mean no character.
      if ((mKeyMod & KMOD_CTRL) && !(mKeyMod & KMOD_ALT) && mapped->code >= 'A' && mapped->code <= 'Z') {
        character = static_cast<uint32_t>(mapped->code - 'A' + 1);
      }
      break;
  }
  if (character == 0) return;
  Message text = Make(MessageKind::kChar);
  text.codePoint = character;
  text.modifiers |= mapped->extended ? kModExtended : 0;
  text.repeat = message.repeat;
  out.push_back(text);
}

void EventTranslator::TextEvent(const SDL_TextInputEvent& event, std::vector<Message>& out) {
  // Left Alt alone makes system characters, which are not text. Right Alt is
  // taken as AltGr, which types characters on many layouts.
  if ((mKeyMod & KMOD_LALT) && !(mKeyMod & (KMOD_CTRL | KMOD_MODE))) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(event.text);
  uint32_t codePoint;
  // One SDL text event can hold several characters; each becomes a message of its own, in text
  // order.
  while (NextCodePoint(p, codePoint)) {
    Message message = Make(MessageKind::kChar);
    message.codePoint = codePoint;
    out.push_back(message);
  }
}

void EventTranslator::MouseEvent(const SDL_Event& event, uint32_t now, std::vector<Message>& out) {
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      // The pointer is stored before Make runs, so that the message is built after the move has
      // been taken in.
      mPointer = {event.motion.x, event.motion.y};
      mTracker.OnMove(mPointer.x, mPointer.y, now);
      out.push_back(Make(MessageKind::kMouseMove));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button;
      switch (event.button.button) {
        case SDL_BUTTON_LEFT: button = MouseButton::kLeft; break;
        case SDL_BUTTON_RIGHT: button = MouseButton::kRight; break;
        case SDL_BUTTON_MIDDLE: button = MouseButton::kMiddle; break;
        case SDL_BUTTON_X1: button = MouseButton::kX1; break;
        case SDL_BUTTON_X2: button = MouseButton::kX2; break;
        // Any other button makes no message and leaves the stored pointer as it was.
        default: return;
      }
      mPointer = {event.button.x, event.button.y};
      Message message = Make(event.type == SDL_MOUSEBUTTONDOWN ? MessageKind::kButtonDown : MessageKind::kButtonUp);
      message.button = button;
      out.push_back(message);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int delta = event.wheel.y;
      // A flipped wheel reports the opposite sign, so y = -1 becomes 1 and the engine sees one
      // convention.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      if (delta == 0) return;  // a sideways wheel
      Message message = Make(MessageKind::kWheel);
      message.wheel = delta;
      out.push_back(message);
      break;
    }
    default:
      break;
  }
}

}  // namespace sys::app
