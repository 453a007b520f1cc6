/*
 * Answers the renderer from whatever platform objects exist at the moment of the call; nothing is
 * cached here. The platform data, device and platform instance are looked up anew each time, and
 * where one is null the getters return a default and the other calls do nothing.
 */
#include "platform/rendererplatform.h"

#include <SDL2/SDL.h>

#include "core/platform/platform.h"
#include "platform/gfxdevicehooks.h"
#include "platform/platformdata.h"

sys::gfx::Device* TRendererPlatform::GetDevice() { return GetGraphicsDevice(); }

bool TRendererPlatform::HasGraphics() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

TPoint TRendererPlatform::GetScreenOffset() {
  TPlatformData* data = GetPlatformData();
  return data ? data->GetScreenOffset() : TPoint();
}

bool TRendererPlatform::GetViewScale(float& scale) {
  TPlatformData* data = GetPlatformData();
  if (data) return data->GetViewScale(scale);
  scale = 1.0f;
  return false;
}

// Takes the back buffer's size from GetDevice, which is virtual, so an override of that also
// decides this answer.
TPoint TRendererPlatform::GetClientSize() {
  sys::gfx::Device* device = GetDevice();
  return device ? TPoint(device->BackBufferWidth(), device->BackBufferHeight()) : TPoint();
}

TPoint TRendererPlatform::GetMousePosition() {
  TPlatformData* data = GetPlatformData();
  if (!data) return TPoint();
  sys::app::Point p = data->GetFramework().GetMousePosition();
  return TPoint(p.x, p.y);
}

void TRendererPlatform::SetMousePosition(int x, int y) {
  if (TPlatformData* data = GetPlatformData()) data->GetFramework().SetMousePosition({x, y});
}

void TRendererPlatform::OutOfVideoMemory() {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->OutOfVideoMemory();
}
