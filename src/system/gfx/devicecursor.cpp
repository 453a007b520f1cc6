// The hardware cursor: SDL's colour cursor made from a texture's pixels.
#include "system/gfx/devicecore.h"

namespace sys::gfx {

// Makes SDL's mouse cursor from a texture and owns it until another replaces it or it is cleared.
// hasCursor also turns true where colour cursors are off and no SDL cursor exists.
DeviceError Device::SetCursorProperties(int hotX, int hotY, Texture& picture) {
  // The hot spot must lie inside the picture: a width of 32 takes 0 to 31.
  if (picture.Format() != PixelFormat::A8R8G8B8 || picture.IsCube() || hotX < 0 || hotY < 0 ||
      hotX >= picture.Width() || hotY >= picture.Height())
    return kGfxInvalidCall;
  LockedRect pixels;
  if (DeviceError result = picture.Lock(LockMode::ReadOnly, &pixels); result != kDeviceOk) return result;
  // On a little-endian machine ARGB8888 words are the bytes B, G, R, A.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.bits, picture.Width(), picture.Height(), 32,
                                                            pixels.pitch * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Cursor* made = surface && mCore->colorCursors ? SDL_CreateColorCursor(surface, hotX, hotY) : nullptr;
  // The surface borrows the locked pixels, so it goes before the unlock.
  SDL_FreeSurface(surface);
  picture.Unlock();
  if (mCore->colorCursors && !made) return kGfxNotAvailable;
  if (made) SDL_SetCursor(made);
  // SDL falls back to its default when the cursor in use is freed, so the new one is set first.
  if (mCore->cursor) SDL_FreeCursor(mCore->cursor);
  mCore->cursor = made;
  mCore->hasCursor = true;
  return kDeviceOk;
}

void Device::ClearCursor() {
  if (!mCore->hasCursor) return;
  if (mCore->cursor) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(mCore->cursor);
    mCore->cursor = nullptr;
  }
  mCore->hasCursor = false;
}

bool Device::HasCursor() const { return mCore->hasCursor; }

void Device::ShowCursor(bool shown) {
  if (mCore->cursorShown == shown) return;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  mCore->cursorShown = shown;
}

void Device::ShowSystemArrow() {
  if (SDL_Cursor* arrow = SDL_GetDefaultCursor()) SDL_SetCursor(arrow);
  SDL_ShowCursor(SDL_ENABLE);
  // Kept in step so that a later ShowCursor(false) is not skipped.
  mCore->cursorShown = true;
}

}  // namespace sys::gfx
