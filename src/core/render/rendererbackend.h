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
};
