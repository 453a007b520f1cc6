#include "core/platform/platformevent.h"

TString GetKeyName(int32_t code) {
  switch (code) {
    case kKeyEnter: return "Enter";
    case kKeyEscape: return "Escape";
    case kKeyTab: return "Tab";
    case kKeyBackspace: return "Backspace";
    case kKeyUp: return "Up";
    case kKeyDown: return "Down";
    case kKeyLeft: return "Left";
    case kKeyRight: return "Right";
    case kKeyInsert: return "Paste";
    case kKeyPageUp: return "PageUp";
    case kKeyPageDown: return "PageDown";
    case kKeyShift: return "ShiftKey";
    case kKeyControl: return "ControlKey";
    case kKeyAlt: return "AltKey";
    case kKeyDelete: return "Delete";
    default: break;
  }
  if (code >= kKeyF1 && code <= kKeyF12) return TString::Format("F%d", code - kKeyF1 + 1);
  // Any other code is the character itself; the remaining negative codes
  // are taken as their byte value.
  return TString(static_cast<int>(static_cast<uint8_t>(code)));
}
