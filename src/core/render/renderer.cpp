/*
 * Runs drawing as nested blocks: a frame or render-target block holds the renderer mutex while it
 * is open, and a 2D or 3D block lives inside it. Changes of viewport, clip rectangle, transform or
 * effect flush the batcher first, so that quads already queued are drawn under the state they were
 * queued with. Flags that record whether the view, world and projection still hold their 2D
 * defaults let Begin2d skip setting them. The one renderer is made on first request and lives
 * until DestroyRenderer.
 */
#include "core/render/renderer.h"

#include "core/assets/asset.h"
#include "core/base/log.h"
#include "core/render/effect.h"
#include "core/render/effect3d.h"
#include "core/render/nullbackend.h"
#include "core/render/texture.h"
#include "core/render/texturetracker.h"
#include "core/settings/settings.h"

namespace {

TRenderer* gRenderer = nullptr;

// Built on first use, so a factory can be installed during static initialisation of another file.
TRendererBackendFactory& Factory() {
  static TRendererBackendFactory factory;
  return factory;
}

// A back end for a renderer made before the platform installed one: no frame
// can begin, the rest is accepted and does nothing.
class TNoBackend : public TNullBackend {
 public:
  bool BeginDraw() override {
    WriteLog("ERROR: BeginDraw without a renderer back end");
    return false;
  }
  TString GetOption(const TString& key) override { return key == "gfxnull" ? "1" : ""; }
};

const TMat4 kIdentity;

}  // namespace

void SetRendererBackendFactory(TRendererBackendFactory factory) { Factory() = std::move(factory); }

bool HasRendererBackendFactory() { return bool(Factory()); }

// A null from the factory also falls back to TNoBackend. The choice lasts as long as the renderer:
// a factory installed later has no effect until DestroyRenderer and a new request.
TRenderer* GetRenderer() {
  if (!gRenderer) {
    std::unique_ptr<TRendererBackend> backend = Factory() ? Factory()() : nullptr;
    if (!backend) backend = std::make_unique<TNoBackend>();
    // gRenderer is set only after the constructor returns, so code run by the constructor must not
    // call GetRenderer, which would start a second renderer.
    gRenderer = new TRenderer(std::move(backend));
  }
  return gRenderer;
}

TRenderer* FindRenderer() { return gRenderer; }

void DestroyRenderer() {
  // Textures released while it goes find no renderer to lock.
  TRenderer* renderer = gRenderer;
  gRenderer = nullptr;
  delete renderer;
}

TRenderer::TRenderer(std::unique_ptr<TRendererBackend> backend)
    : mData(std::make_unique<TRendererData>()), mBackend(std::move(backend)) {
  mBackend->Attach(this);
  mData->drawCache = std::make_unique<TDrawCache>(mData.get(), mBackend.get());
  mData->default2dEffect = T2dEffect::Create();
  // A new 3D effect's states (Gouraud, counter-clockwise culling, depth test
  // and write, alpha blending, no texture) with a white material, so that a
  // mesh without an effect shows as the scene's lights and ambient light it.
  auto lit = std::make_shared<T3dEffect>();
  lit->SetMaterial(TMaterial{TColor(1, 1, 1, 1), TColor(1, 1, 1, 1), TColor(), TColor(), 0.0f});
  mData->default3dEffect = lit;
  SetAssetRendererHooks(&mData->mutex, [this] { return GetOption("gfxnull") == "1"; });
}

TRenderer::~TRenderer() {
  // The hooks hold a pointer to the mutex in mData and a lambda that captures this, so they are
  // withdrawn before either goes.
  SetAssetRendererHooks(nullptr, nullptr);
  GetTextureTracker().Reset();
  mBackend.reset();
  mData.reset();
}

// ---- frames and blocks -------------------------------------------------------

bool TRenderer::BeginDraw() {
  TRendererData& d = *mData;
  if (d.inFrame || d.inRenderTarget) {
    WriteLog("ERROR: Calling BeginDraw inside a BeginDraw or BeginRenderTarget block!");
    return false;
  }
  GetTextureTracker().BeginFrame();
  d.mutex.Lock();
  // Success keeps the mutex locked for the whole frame; failure unlocks it, so a false return
  // leaves nothing to end.
  d.inFrame = mBackend->BeginDraw();
  if (!d.inFrame) {
    d.mutex.Unlock();
    return false;
  }
  OpenedBlock();
  return true;
}

void TRenderer::OpenedBlock() {
  mData->drawingThread = std::this_thread::get_id();
  // Read once per block, not for every quad drawn in it.
  mData->softwareCulling = IsEnabled("softwaretextureculling");
}

bool TRenderer::IsDrawingOnThisThread() const {
  return IsDrawing() && mData->drawingThread == std::this_thread::get_id();
}

bool TRenderer::BeginRenderTarget(const std::shared_ptr<TTexture>& texture) {
  TRendererData& d = *mData;
  Flush();
  if (d.inFrame || d.inRenderTarget) return false;
  d.mutex.Lock();
  // Raised before the call so that code run by the back end already sees a render-target block;
  // the next line replaces it with the real outcome.
  d.inRenderTarget = true;
  d.inRenderTarget = mBackend->BeginRenderTarget(texture);
  d.inFrame = d.inRenderTarget;
  if (d.inRenderTarget)
    OpenedBlock();
  else
    d.mutex.Unlock();
  ClearZBuffer(1.0f);
  return d.inRenderTarget;
}

void TRenderer::EndRenderTarget() {
  TRendererData& d = *mData;
  if (!d.inRenderTarget) {
    WriteLog("ERROR: Calling EndRenderTarget outside of a BeginRenderTarget block!");
    return;
  }
  // Queued quads must reach the texture before the back end leaves it.
  Flush();
  mBackend->EndRenderTarget();
  d.inRenderTarget = false;
  d.inFrame = false;
  d.mutex.Unlock();
}

bool TRenderer::RefuseBlock(const char* in2d, const char* in3d, const char* outside) const {
  // The message doubles as the answer, so callers must pass three non-null texts; a 2D block is
  // reported ahead of the rest.
  const char* refusal = mData->in2d ? in2d : mData->in3d ? in3d : !IsDrawing() ? outside : nullptr;
  if (refusal) WriteLog(refusal);
  return refusal != nullptr;
}

bool TRenderer::Begin2d() {
  TRendererData& d = *mData;
  if (RefuseBlock("Begin2d called when already in Begin2d state", "Begin2d called when already in Begin3d state",
                  "ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!"))
    return false;
  // This must come before in2d is raised, because SetEffect does nothing inside a 2D block. The
  // default effect is one shared object, so its states are set again for each block in case
  // earlier code changed them.
  SetEffect(d.default2dEffect);
  auto* effect = static_cast<TBasicEffect*>(d.default2dEffect.get());
  effect->SetColorWrite(true);
  effect->SetAlphaWrite(true);
  effect->SetTextureAddress(0, 0);
  effect->SetBlendMode(0);
  effect->SetTextureFilter(1);
  effect->SetDepthTest(false);
  effect->SetDepthWrite(false);
  effect->SetCullMode(kCullNone);
  // SetViewMatrix lowers viewAtDefault itself, so the flag is raised after the call; the world and
  // projection steps follow the same order.
  if (!d.viewAtDefault) {
    SetViewMatrix(kIdentity);
    d.viewAtDefault = true;
  }
  if (!d.worldAtDefault) {
    SetWorldMatrix(kIdentity);
    d.worldAtDefault = true;
  }
  // End2d leaves backendIn2d up, so a following 2D block skips this call; Begin3d lowers it.
  if (!d.backendIn2d) d.backendIn2d = mBackend->Begin2d();
  d.in2d = d.backendIn2d;
  if (!d.projectionAtDefault) {
    SetOrthoProjection(0.0f, 1.0f);
    d.projectionAtDefault = true;
  }
  return d.in2d;
}

void TRenderer::End2d() {
  TRendererData& d = *mData;
  if (!d.in2d) {
    WriteLog("End2d called when not in Begin2d state");
    return;
  }
  // Only logged: the block is still closed, or in2d would stay up and refuse later blocks.
  if (!IsDrawing()) WriteLog("ERROR: Calling End2d after EndDraw or EndRenderTarget!");
  mBackend->End2d();
  if (!d.viewAtDefault) SetViewMatrix(kIdentity);
  if (!d.worldAtDefault) SetWorldMatrix(kIdentity);
  d.in2d = false;
}

bool TRenderer::Begin3d() {
  TRendererData& d = *mData;
  if (RefuseBlock("Begin3d called when already in Begin2d state", "Begin3d called when already in Begin3d state",
                  "ERROR: Calling Begin3d outside of a BeginDraw or BeginRenderTarget block!"))
    return false;
  d.backendIn2d = false;
  // These setters lower the three at-default flags, so the next Begin2d puts its own transforms
  // back.
  SetViewMatrix(kIdentity);
  SetWorldMatrix(kIdentity);
  SetProjectionMatrix(kIdentity);
  d.in3d = mBackend->Begin3d();
  return d.in3d;
}

void TRenderer::End3d() {
  TRendererData& d = *mData;
  if (!d.in3d) {
    WriteLog("End3d called when not in Begin3d state");
    return;
  }
  if (!IsDrawing()) WriteLog("Calling End3d after EndDraw or EndRenderTarget!");
  mBackend->End3d();
  SetWorldMatrix(kIdentity);
  SetViewMatrix(kIdentity);
  d.in3d = false;
}

bool TRenderer::ToggleStats() {
  mData->statsOverlay = !mData->statsOverlay;
  return !mData->statsOverlay;
}

// ---- viewports and clipping ------------------------------------------------

TRect TRenderer::GetViewport() { return mBackend->GetViewport(); }

void TRenderer::SetViewport(const TRect& rect) {
  TRendererData& d = *mData;
  if (d.viewportStack.empty()) {
    d.viewportStack.push_back(rect);
    // The pixel projection depends on the viewport, so a new viewport makes the next Begin2d set
    // it again.
    d.projectionAtDefault = false;
    Flush();
  } else if (!(d.viewportStack.back() == rect)) {
    d.projectionAtDefault = false;
    Flush();
    d.viewportStack.back() = rect;
  }
  mBackend->SetViewport(rect);
}

void TRenderer::PushViewport(const TRect& rect) {
  TRendererData& d = *mData;
  // The copy of the current entry is what SetViewport overwrites, so the
  // saved viewport is the entry below it.
  d.viewportStack.push_back(d.viewportStack.empty() ? mBackend->GetViewport() : d.viewportStack.back());
  SetViewport(rect);
}

void TRenderer::PopViewport() {
  TRendererData& d = *mData;
  if (d.viewportStack.size() < 2) return;
  // From entries A, B this overwrites B with A, then the pop leaves A. The reference into the
  // stack stays valid because SetViewport never grows a non-empty stack.
  SetViewport(d.viewportStack[d.viewportStack.size() - 2]);
  d.viewportStack.pop_back();
}

// The new rectangle is not intersected with the one below, so a nested clip can reach beyond its
// outer one.
void TRenderer::PushClipRect(const TRect& rect) {
  Flush();
  mData->clipStack.push_back(rect);
  mBackend->SetScissorRect(rect);
}

void TRenderer::SetClipRect(const TRect& rect) {
  TRendererData& d = *mData;
  Flush();
  if (d.clipStack.empty())
    d.clipStack.push_back(rect);
  else
    d.clipStack.back() = rect;
  mBackend->SetScissorRect(rect);
}

void TRenderer::PopClipRect() {
  TRendererData& d = *mData;
  if (d.clipStack.size() < 2) return;
  Flush();
  d.clipStack.pop_back();
  mBackend->SetScissorRect(d.clipStack.back());
}

TRect TRenderer::GetClipRect() const { return mData->clipStack.empty() ? TRect() : mData->clipStack.back(); }

// ---- transforms --------------------------------------------------------------

void TRenderer::SetWorldMatrix(const TMat4& matrix) {
  Flush();
  mData->worldAtDefault = false;
  mBackend->SetTransform(kTransformWorld, matrix);
}

void TRenderer::SetViewMatrix(const TMat4& matrix) {
  Flush();
  mData->viewAtDefault = false;
  mBackend->SetTransform(kTransformView, matrix);
}

void TRenderer::SetProjectionMatrix(const TMat4& matrix) {
  Flush();
  mData->projectionAtDefault = false;
  mBackend->SetTransform(kTransformProjection, matrix);
}

TMat4 TRenderer::GetWorldMatrix() { return mBackend->GetTransform(kTransformWorld); }
TMat4 TRenderer::GetViewMatrix() { return mBackend->GetTransform(kTransformView); }
TMat4 TRenderer::GetProjectionMatrix() { return mBackend->GetTransform(kTransformProjection); }

void TRenderer::SetOrthoProjection(float nearZ, float farZ) {
  Flush();
  mData->projectionAtDefault = false;
  mBackend->SetOrthoProjection(nearZ, farZ);
}

void TRenderer::ClearZBuffer(float z) {
  Flush();
  mBackend->ClearZBuffer(z);
}

// ---- effects, textures, options ----------------------------------------------

void TRenderer::SetEffect(const std::shared_ptr<TEffect>& effect) {
  TRendererData& d = *mData;
  // Effects are compared by pointer, so setting the same object again neither flushes nor clears
  // appliedEffect, even if its states have changed.
  if (d.in2d || effect.get() == d.currentEffect.get()) return;
  Flush();
  d.currentEffect = effect;
  d.appliedEffect = nullptr;
}

// Keeps two textures: requestedTexture is the picture asked for, boundTexture the one the batch
// draws with, which for an atlas picture is its page. The returned reference is the member itself,
// so a later call can change it.
const std::shared_ptr<TTexture>& TRendererData::SetTexture(const std::shared_ptr<TTexture>& texture) {
  static const std::shared_ptr<TTexture> kNone;
  const std::shared_ptr<TTexture>* wanted = &texture;
  if (texture && texture->GetLoadState() == kAssetNotLoaded) {
    texture->EnsureLoaded();
    if (texture->IsSlow()) wanted = &kNone;
  }
  // An animation is stored as its current frame, so it does not match here and its frame is looked
  // up again on each call.
  if (wanted->get() == requestedTexture.get()) return requestedTexture;
  std::shared_ptr<TTexture> chosen = *wanted;
  if (chosen && chosen->IsKindOf(AnimatedTextureClassId())) {
    chosen = chosen->GetCurrentFrameTexture();
    if (chosen && !chosen->IsKindOf(ProxyTextureClassId())) chosen.reset();
  }
  if (!chosen) {
    drawCache->Flush();
    boundTexture.reset();
  } else if (chosen->IsKindOf(ProxyTextureClassId())) {
    // Two pictures on one page share a batch, as Bind flushes only when the page changes.
    Bind(chosen->GetPageTexture());
  } else {
    drawCache->Flush();
    boundTexture = chosen;
  }
  requestedTexture = std::move(chosen);
  return requestedTexture;
}

void TRendererData::Bind(const std::shared_ptr<TTexture>& page) {
  if (page.get() == boundTexture.get()) return;
  drawCache->Flush();
  boundTexture = page;
}

void TRenderer::SetOption(const TString& key, const TString& value) {
  TRendererData& d = *mData;
  if (key == "initcache") {
    d.drawCache->Init();
    return;
  }
  if (key == "fps")
    d.statsLogLine = value.ToInt() != 0;
  else if (key == "width")
    d.logicalWidth = value.ToInt();
  else if (key == "height")
    d.logicalHeight = value.ToInt();
  mBackend->SetOption(key, value);
}

TString TRenderer::GetOption(const TString& key) { return mBackend->GetOption(key); }

// ---- TDraw2dScope --------------------------------------------------------------

TDraw2dScope::TDraw2dScope() : mOpen(GetRenderer()->Begin2d()) {}

void TDraw2dScope::End() {
  if (!mOpen) return;
  // Lowered first, so the destructor's End after an explicit one does nothing.
  mOpen = false;
  GetRenderer()->End2d();
}
