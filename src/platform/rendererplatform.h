#pragma once
// What the device back end of the renderer asks of the platform: the
// graphics device, where the game area lies in the back buffer, the hosted
// view scale, the pointer, and the out-of-video-memory notice. The default
// answers come from the platform object; tests give their own.
#include "core/base/mathtypes.h"

namespace sys::gfx {
class Device;
}

class TRendererPlatform {
 public:
  virtual ~TRendererPlatform() = default;
  // The device; null without one.
  virtual sys::gfx::Device* GetDevice();
  // Whether graphics can be had at all (the window system is up).
  virtual bool HasGraphics();
  // The letterbox offset of the game area inside the back buffer.
  virtual TPoint GetScreenOffset();
  // true when the game runs hosted; scale is the view scale then.
  virtual bool GetViewScale(float& scale);
  // The window's client size in pixels.
  virtual TPoint GetClientSize();
  // The pointer in back-buffer pixels, and moving it there.
  virtual TPoint GetMousePosition();
  virtual void SetMousePosition(int x, int y);
  virtual void OutOfVideoMemory();
};
