#pragma once
// Text on the system clipboard, UTF-8 both ways. Needs SDL video to be
// initialised; without a system clipboard (the offscreen driver) SDL keeps one
// of its own for the process.
#include <string>

namespace sys::os {

// False when the clipboard could not take the text.
bool SetClipboardText(const std::string& text);
// Empty when the clipboard holds no text or cannot be read.
std::string GetClipboardText();

}  // namespace sys::os
