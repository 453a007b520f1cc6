#pragma once
// TRendererBackend: the device side of the renderer. TRenderer keeps the
// frame state, the viewport and clip stacks and the locks, and forwards the
// device work here. The device back end implements it; tests fake it.
#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

class TRendererBackend {
 public:
  virtual ~TRendererBackend() = default;

  // Begins and ends the scene of a frame; false when no frame can be drawn
  // (no device, device lost).
  virtual bool BeginDraw() = 0;
  virtual void EndDraw() = 0;
  // Clears the depth buffer of the whole target.
  virtual void ClearZBuffer(float z) = 0;
  virtual void SetViewport(const TRect& rect) = 0;
  virtual TRect GetViewport() = 0;
  virtual void SetScissorRect(const TRect& rect) = 0;
  // Fills a rectangle of the current target (already clipped, in target
  // pixels) with the colour, replacing what is there.
  virtual void FillRect(const TRect& rect, const TColor& color) = 0;
  virtual void SetOption(const TString& key, const TString& value) = 0;

  // The device's life cycle, as the platform's device callbacks see it:
  // 2 created, 1 a reset begins, 0 the reset is done, 4 lost, 3 destroyed.
  virtual void OnDeviceEvent(int mode) { (void)mode; }
  // The back buffer's size: the screen rectangle and the full viewport.
  virtual void SetScreenSize(int width, int height) { (void)width, (void)height; }
  // Forget the states the device was last given, so that all are sent again.
  virtual void ResetStateShadow() {}
};
