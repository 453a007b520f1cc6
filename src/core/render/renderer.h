#pragma once
// TRenderer: the one drawing interface of the engine. It brackets a frame
// (BeginDraw ... EndDraw) or a block of drawing into a texture
// (BeginRenderTarget ... EndRenderTarget) under the renderer mutex, and
// inside either a 2D block (Begin2d ... End2d) or a 3D block (Begin3d ...
// End3d). It keeps the viewport and clip stacks, the transforms' defaults,
// the current effect and a default 2D effect, the texture of the next draw
// and the 2D batcher, and forwards every device operation to its back end.
//
// Misuse (a block in the wrong state, a draw outside a block) is logged and
// otherwise ignored.
#include <functional>
#include <memory>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/mutex.h"
#include "core/base/tstring.h"
#include "core/render/drawtypes.h"
#include "core/render/rendererbackend.h"
#include "core/render/rendererdata.h"

class TEffect;
class TTexture;

class TRenderer {
 public:
  ~TRenderer();
  TRenderer(const TRenderer&) = delete;
  TRenderer& operator=(const TRenderer&) = delete;

  // ---- Frames and blocks ----
  // BeginDraw takes the renderer mutex and keeps it when the back end began
  // the scene; EndDraw releases it once. A frame or render-target block that
  // is already open refuses a second BeginDraw.
  bool BeginDraw();
  void EndDraw();
  // Not inside a frame or another render-target block.
  bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture);
  void EndRenderTarget();
  bool Begin2d();
  void End2d();
  bool Begin3d();
  void End3d();
  bool Is2d() const { return mData->in2d; }
  bool Is3d() const { return mData->in3d; }
  bool IsDrawing() const { return mData->inFrame || mData->inRenderTarget; }
  bool IsDrawingToScreen() const { return !mData->inRenderTarget; }
  // Inside a frame or render-target block that the calling thread opened.
  bool IsDrawingOnThisThread() const;
  // Whether quads wholly outside the clip rectangle are left out before they
  // reach the batch: the setting "softwaretextureculling" as it was when the
  // block opened.
  bool IsSoftwareCulling() const { return mData->softwareCulling; }
  // Flips the statistics overlay; true when it is now off.
  bool ToggleStats();

  // ---- Viewports and clipping ----
  // The back end's current viewport.
  TRect GetViewport();
  // The stack's top always equals the current viewport.
  void SetViewport(const TRect& rect);
  void PushViewport(const TRect& rect);
  // With fewer than two entries, nothing.
  void PopViewport();
  // The clip stack's last entry is never popped.
  void PushClipRect(const TRect& rect);
  void PopClipRect();
  // Replaces the top entry (pushes one on an empty stack).
  void SetClipRect(const TRect& rect);
  // The top, or an empty rectangle when the stack is empty.
  TRect GetClipRect() const;

  // ---- Transforms (row vectors) ----
  void SetWorldMatrix(const TMat4& matrix);
  void SetViewMatrix(const TMat4& matrix);
  void SetProjectionMatrix(const TMat4& matrix);
  TMat4 GetWorldMatrix();
  TMat4 GetViewMatrix();
  TMat4 GetProjectionMatrix();
  // The pixel projection over the current viewport.
  void SetOrthoProjection(float nearZ, float farZ);
  void ClearZBuffer(float z);

  // ---- Effects and options ----
  // Ignored inside a 2D block. Empty: a 3D block draws with the default 3D
  // states (those of a new T3dEffect, with a white material).
  void SetEffect(const std::shared_ptr<TEffect>& effect);
  const std::shared_ptr<TEffect>& Get2dEffect() const { return mData->default2dEffect; }
  TColor GetAmbientColor() const { return mData->sceneState.ambient; }
  // "fps" switches the statistics line, "initcache" sizes the batcher,
  // "width" and "height" set the logical screen size; every key but
  // "initcache" goes on to the back end.
  void SetOption(const TString& key, const TString& value);
  TString GetOption(const TString& key);

  // ---- Drawing ----
  // Inside a 2D or 3D block, with every pass of the current effect.
  void DrawVertices(int type, const TVertexSet& set);
  void DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int indexCount);
  // Without a texture: a rectangle in viewport coordinates, clipped to the
  // viewport and the logical screen, on the current target. Into a render
  // target texture: drawn there. Into any other texture: written into its
  // pixels. The colour replaces what is there.
  void FillRect(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture = nullptr);
  // Arms a capture of the back buffer into the texture at the next end of a
  // scene: a surface texture of the logical screen's size, else ignored.
  // Empty disarms.
  void SetCaptureTexture(const std::shared_ptr<TTexture>& texture);
  const std::shared_ptr<TTexture>& GetCaptureTexture() const { return mData->captureTexture; }

  // ---- Statistics ----
  float GetFramesPerSecond() const { return mData->framesPerSecond; }
  uint32_t GetLastFrameDuration() const { return mData->lastFrameMs; }
  // Frames ended so far: a number that tells one frame from the next.
  uint32_t GetFrameNumber() const { return mData->framesEnded; }
  // The overlay's text of the last frame drawn with the overlay on.
  const TString& GetStatsText() const { return mData->statsText; }

  // Held from BeginDraw to EndDraw; the loader takes it around device work.
  TMutex& GetMutex() { return mData->mutex; }
  TRendererBackend* GetBackend() const { return mBackend.get(); }
  TRendererData& GetData() { return *mData; }
  TDrawCache& GetDrawCache() { return *mData->drawCache; }

 private:
  friend TRenderer* GetRenderer();
  explicit TRenderer(std::unique_ptr<TRendererBackend> backend);
  void Flush() { mData->drawCache->Flush(); }
  // Logs and answers true when a block cannot begin: inside a 2D or 3D
  // block, or outside a frame and a render-target block.
  bool RefuseBlock(const char* in2d, const char* in3d, const char* outside) const;
  // A frame or render-target block was opened by the calling thread.
  void OpenedBlock();
  // Passes the vertices through every pass of the current effect.
  template <typename Add>
  void DrawPasses(const char* refusal, int type, const TVertexSet& set, const uint16_t* indices, int indexCount,
                  Add add);
  void UpdateStatistics();
  void DrawStatsOverlay();
  void FillRenderTarget(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture);

  std::unique_ptr<TRendererData> mData;
  std::unique_ptr<TRendererBackend> mBackend;
};

// Wraps drawing in a 2D block: Begin2d when made, End2d (once, and only when
// Begin2d succeeded) at End or when it goes.
class TDraw2dScope {
 public:
  TDraw2dScope();
  ~TDraw2dScope() { End(); }
  TDraw2dScope(const TDraw2dScope&) = delete;
  TDraw2dScope& operator=(const TDraw2dScope&) = delete;
  void End();
  bool IsOpen() const { return mOpen; }

 private:
  bool mOpen;
};

using TStatsTextFactory = std::unique_ptr<TStatsText> (*)();
// The maker of the statistics overlay's text layout.
void SetStatsTextFactory(TStatsTextFactory factory);

using TRendererBackendFactory = std::function<std::unique_ptr<TRendererBackend>()>;

// The platform installs the back end's maker before the renderer is first used.
void SetRendererBackendFactory(TRendererBackendFactory factory);
bool HasRendererBackendFactory();
// The renderer, made on first use.
TRenderer* GetRenderer();
// The renderer when one exists; never makes one.
TRenderer* FindRenderer();
void DestroyRenderer();
