/*
 * Copies text between std::string and SDL's clipboard.
 */
#include "system/os/clipboard.h"

#include <SDL2/SDL.h>

namespace sys::os {

bool SetClipboardText(const std::string& text) {
  return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string GetClipboardText() {
  char* text = SDL_GetClipboardText();
  // SDL allocated this text, so it is copied before SDL_free.
  if (!text) return {};
  std::string result = text;
  SDL_free(text);
  return result;
}

}  // namespace sys::os
