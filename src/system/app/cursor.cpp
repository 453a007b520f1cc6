/*
 * Keeps its own packed copy of the cursor picture and builds an SDL colour cursor from it.
 * SetImage stores the picture before trying SDL, so Image() is current even when SDL makes no
 * cursor.
 */
#include "system/app/cursor.h"

#include <SDL2/SDL.h>

#include "system/app/applog.h"

namespace sys::app {

void HardwareCursor::Release() {
  if (mCursor) SDL_FreeCursor(mCursor);
  mCursor = nullptr;
}

bool HardwareCursor::SetImage(const uint32_t* pixels, int width, int height, int pitch, int hotX, int hotY) {
  if (!pixels || width <= 0 || height <= 0 || width > kMaxSize || height > kMaxSize || pitch < width ||
      hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) {
    LogLine("Cursor picture refused: %dx%d, pitch %d, hot spot (%d, %d)", width, height, pitch, hotX, hotY);
    return false;
  }
  CursorImage image;
  image.width = width;
  image.height = height;
  image.hotX = hotX;
  image.hotY = hotY;
  image.pixels.reserve(static_cast<size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    // Rows are packed while copying: with width 32 and pitch 40, row 2 starts at pixel 80 and the
    // 8 pixels after its 32 are left out.
    const uint32_t* line = pixels + static_cast<size_t>(row) * pitch;
    image.pixels.insert(image.pixels.end(), line, line + width);
  }
  mImage = std::move(image);

  // Engine pixels are little-endian 0xAARRGGBB words: SDL's ARGB8888.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(mImage.pixels.data(), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  SDL_Cursor* cursor = surface ? SDL_CreateColorCursor(surface, hotX, hotY) : nullptr;
  if (surface) SDL_FreeSurface(surface);
  if (!cursor) {
    if (!mFailureLogged) LogLine("No hardware cursor: %s", SDL_GetError());
    mFailureLogged = true;
    return true;
  }
  // Freeing the cursor in use makes SDL fall back to its default, so the new one is set before the
  // old one goes.
  SDL_SetCursor(cursor);
  if (mCursor) SDL_FreeCursor(mCursor);
  mCursor = cursor;
  return true;
}

void HardwareCursor::UseSystemArrow() {
  if (SDL_Cursor* arrow = SDL_GetDefaultCursor()) SDL_SetCursor(arrow);
}

void HardwareCursor::Show(bool shown) {
  if (shown == mShown) return;
  mShown = shown;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace sys::app
