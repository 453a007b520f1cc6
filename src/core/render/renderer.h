#pragma once
// TRenderer: the one drawing interface of the engine. It brackets a frame
// (BeginDraw ... EndDraw) under the renderer mutex, keeps the viewport and
// clip-rectangle stacks, and forwards device work to its back end.
//
// Misuse (an end without a begin) is logged and otherwise ignored.
#include <functional>
#include <memory>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/mutex.h"
#include "core/base/tstring.h"
#include "core/render/rendererbackend.h"

class TRenderer {
 public:
  ~TRenderer();
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // Frame bracket. BeginDraw takes the renderer mutex and keeps it when the
  // back end began the scene; EndDraw releases it once.
  bool BeginDraw();
  void EndDraw();
  bool IsDrawing() const { return mInFrame || mInRenderTarget; }
  bool IsDrawingToScreen() const { return !mInRenderTarget; }

  void ClearZBuffer(float z);

  // Viewport stack; its top always equals the current viewport.
  TRect GetViewport();
  void SetViewport(const TRect& rect);
  void PushViewport(const TRect& rect);
  // With fewer than two entries, nothing.
  void PopViewport();

  // Clip stack; the last entry is never popped.
  void PushClipRect(const TRect& rect);
  void PopClipRect();
  // Replaces the top entry (pushes one on an empty stack).
  void SetClipRect(const TRect& rect);
  // The top, or an empty rectangle when the stack is empty.
  TRect GetClipRect() const;

  // A rectangle in viewport coordinates, clipped to the viewport and to the
  // logical screen size, filled on the current target.
  void FillRect(const TRect& rect, const TColor& color);

  // "width" and "height" set the logical screen size; every key is passed on
  // to the back end.
  void SetOption(const TString& key, const TString& value);

  // Held from BeginDraw to EndDraw; the loader takes it around device work.
  TMutex& GetMutex() { return mMutex; }
  TRendererBackend* GetBackend() const { return mBackend.get(); }

 private:
  friend TRenderer* GetRenderer();
  explicit TRenderer(std::unique_ptr<TRendererBackend> backend);
  // Hands the batched vertices to the device. Nothing is batched yet; every
  // state change that affects batched vertices calls it first.
  void FlushBatch() {}

  std::unique_ptr<TRendererBackend> mBackend;
  std::vector<TRect> mClipStack;
  std::vector<TRect> mViewportStack;
  int32_t mLogicalWidth = 0;
  int32_t mLogicalHeight = 0;
  bool mInFrame = false;
  bool mInRenderTarget = false;
  TMutex mMutex;
};

using TRendererBackendFactory = std::function<std::unique_ptr<TRendererBackend>()>;

// The platform installs the back end's maker before the renderer is first used.
void SetRendererBackendFactory(TRendererBackendFactory factory);
// The renderer, made on first use.
TRenderer* GetRenderer();
void DestroyRenderer();
