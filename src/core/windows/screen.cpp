/*
 * Names and flags the root window, opaque from the start, and paints its background.
 */
#include "core/windows/screen.h"

#include "core/render/renderer.h"

TScreen::TScreen() {
  SetName("_screen_");
  InitFlags(kOpaque | kMarked);
}

void TScreen::Draw() {
  TRenderer* renderer = GetRenderer();
  renderer->FillRect(renderer->GetViewport(), TColor(0, 0, 0, 0));
}
