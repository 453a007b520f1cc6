// The renderer's operations that produce pixels: the draw calls, rectangle
// fills, the capture of the back buffer, and the end of a frame with its
// statistics and overlay.
#include <algorithm>

#include "core/assets/asset.h"
#include "core/base/log.h"
#include "core/base/platformtimer.h"
#include "core/render/effect.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/render/texturetracker.h"
#include "core/settings/settings.h"

namespace {

// The engine version the overlay shows.
constexpr int kVersion[4] = {5, 0, 4, 4};
constexpr uint32_t kStatsIntervalMs = 1000;
const TRect kOverlayBox(0, 0, 320, 64);
TStatsTextFactory gStatsTextFactory = nullptr;

}  // namespace

void SetStatsTextFactory(TStatsTextFactory factory) { gStatsTextFactory = factory; }

// Walks the current effect and its chain of next passes. A 3D block without an effect falls back
// to default3dEffect; a 2D block without one draws nothing. add puts the geometry into the
// batcher, once for each pass whose Apply answers true; a pass that answers false draws the
// geometry itself, which is why the raw arguments are passed along.
template <typename Add>
void TRenderer::DrawPasses(const char* refusal, int type, const TVertexSet& set, const uint16_t* indices,
                           int indexCount, Add add) {
  TRendererData& d = *mData;
  if (!d.in2d && !d.in3d) {
    WriteLog(refusal);
    return;
  }
  TEffect* pass = d.currentEffect.get();
  if (!pass && d.in3d) pass = d.default3dEffect.get();
  if (!pass) return;
  // The batched vertices were added under the effect's old values, and the back end reads the
  // wanted state only when a batch is drawn, so they must go out before Apply overwrites it.
  if (pass->HasChanged()) {
    Flush();
  } else if (pass == d.appliedEffect && mBackend->GetWantedEpoch() == d.appliedEpoch) {
    // The shortcut holds only while the pass keeps the same texture. One that is not loaded takes
    // the long way, because d.SetTexture is what loads it.
    const TTexture* texture = pass->GetTexture().get();
    if (texture == d.appliedTexture && (!texture || texture->GetLoadState() != kAssetNotLoaded)) {
      add();
      return;
    }
  }
  // Cleared before any state is written, so a chain of passes or a refused Apply leaves no record
  // that a later draw could take for current.
  d.appliedEffect = nullptr;
  const bool single = !pass->GetNextPass();
  for (; pass; pass = pass->GetNextPass()) {
    const std::shared_ptr<TTexture>& texture = pass->GetTexture();
    mBackend->SetTexture(d.SetTexture(texture));
    if (pass->Apply(*mBackend, d)) {
      // A texture the renderer replaced (an animation's frame) is resolved
      // at every draw.
      if (single && d.requestedTexture == texture) {
        d.appliedEffect = pass;
        d.appliedTexture = texture.get();
        d.appliedEpoch = mBackend->GetWantedEpoch();
      }
      add();
    } else {
      pass->DrawVertices(d, type, set, indices, indexCount);
    }
    // Each pass is drawn completely before the next one sets its state.
    if (pass->GetNextPass()) Flush();
  }
}

void TRenderer::DrawVertices(int type, const TVertexSet& set) {
  DrawPasses("DrawVertices called when not in Begin2d or Begin3d state", type, set, nullptr, 0,
             [&] { mData->drawCache->AddVertices(type, set); });
}

void TRenderer::DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int indexCount) {
  DrawPasses("DrawIndexedVertices called when not in Begin2d or Begin3d state", type, set, indices, indexCount,
             [&] { mData->drawCache->AddIndexedVertices(type, set, indices, indexCount); });
}

void TRenderer::FillRect(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture) {
  TRendererData& d = *mData;
  // A fill goes straight to the back end, so what was batched before it must be drawn first or it
  // would land on top.
  Flush();
  if (texture && texture->IsRenderTarget()) {
    FillRenderTarget(rect, color, texture);
    return;
  }
  if (texture) {
    mBackend->FillRect(rect, color, texture);
    d.projectionAtDefault = false;
    return;
  }
  // Here the rectangle is relative to the viewport. It is moved to target pixels, then cut to the
  // viewport and the logical size. With a viewport of (100, 100, 300, 200), the rectangle (-10, 5,
  // 50, 25) becomes (90, 105, 150, 125) and is cut to (100, 105, 150, 125).
  TRect viewport = mBackend->GetViewport();
  TRect target(rect.left + viewport.left, rect.top + viewport.top, rect.right + viewport.left,
               rect.bottom + viewport.top);
  target.SetIntersection(target, viewport);
  if (target.left >= d.logicalWidth || target.top >= d.logicalHeight || target.right < 0 || target.bottom < 0)
    return;
  target.left = std::max(target.left, 0);
  target.top = std::max(target.top, 0);
  target.right = std::min(target.right, d.logicalWidth);
  target.bottom = std::min(target.bottom, d.logicalHeight);
  if (target.right <= target.left || target.bottom <= target.top) return;
  mBackend->FillRect(target, color, nullptr);
  d.projectionAtDefault = false;
}

// Makes the texture the target and calls FillRect again without a texture, which ends the
// recursion. The viewport covers the whole texture, so rect counts in its pixels. Both stacks are
// popped on failure too.
void TRenderer::FillRenderTarget(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture) {
  TRect whole(0, 0, texture->GetWidth(), texture->GetHeight());
  PushViewport(whole);
  PushClipRect(whole);
  if (BeginRenderTarget(texture)) {
    FillRect(rect, color, nullptr);
    EndRenderTarget();
  } else {
    WriteLog("Attempt to draw to a render target texture with FillRect, and BeginRenderTarget() failed");
  }
  PopClipRect();
  PopViewport();
}

void TRenderer::SetCaptureTexture(const std::shared_ptr<TTexture>& texture) {
  TRendererData& d = *mData;
  if (!texture) {
    d.captureTexture.reset();
    return;
  }
  // A texture of another kind or size is ignored without a message, and the earlier capture
  // texture stays.
  if (!texture->IsKindOf(SurfaceTextureClassId())) return;
  if (texture->GetWidth() != d.logicalWidth || texture->GetHeight() != d.logicalHeight) return;
  d.captureTexture = texture;
}

// ---- end of a frame ------------------------------------------------------------

void TRenderer::EndDraw() {
  TRendererData& d = *mData;
  if (!d.inFrame || d.inRenderTarget) {
    WriteLog("ERROR: Calling EndDraw outside of a BeginDraw block!");
    return;
  }
  Flush();
  UpdateStatistics();
  if (d.statsOverlay) {
    DrawStatsOverlay();
    // What the overlay batched goes out before the scene ends.
    Flush();
  }
  mBackend->EndDraw();
  d.inFrame = false;
  ++d.framesEnded;
  // inFrame is cleared while the mutex is still held, so a thread that gets it next finds the
  // frame closed.
  d.mutex.Unlock();
  mBackend->PostFrame();
}

void TRenderer::UpdateStatistics() {
  TRendererData& d = *mData;
  const uint32_t now = platformtimer::Now();
  // The slot before ringIndex holds the previous frame's start. Adding 59 instead of subtracting 1
  // keeps the index from going negative, so slot 0 looks at slot 59.
  d.lastFrameMs = now - d.frameTimes[(d.ringIndex + kStatsFrames - 1) % kStatsFrames];
  d.frameTimes[d.ringIndex] = now;
  d.textureBytes[d.ringIndex] = uint32_t(GetTextureTracker().GetFrameBytes());
  d.ringIndex = (d.ringIndex + 1) % kStatsFrames;
  if (d.ringIndex != 0) return;
  d.framesPerSecond = 60000.0f / float(now - d.frameTimes[0]);
  // Reached only when the ring wraps, every 60 frames. At 100 frames a second a wrap takes about
  // 600 ms, so the thrash figures change at every second wrap, while framesPerSecond changes at
  // each.
  if (int32_t(now - d.lastStatsUpdate) <= int32_t(kStatsIntervalMs)) return;
  // 64 bits, because 60 frames of 100 MB each already exceed what 32 bits hold.
  uint64_t sum = 0;
  d.maxThrash = 0;
  for (uint32_t bytes : d.textureBytes) {
    sum += bytes;
    d.maxThrash = std::max(d.maxThrash, bytes);
  }
  d.averageThrash = float(sum) / float(kStatsFrames);
  int capacity = GetConfig("virtualvram").ToInt();
  // Composed for a debugger or a later log; nothing writes it out.
  if (d.statsLogLine)
    d.statsLine = FormatString("fps: %5.2f | avg thrash: %9.1fkB  max thrash: %dkB @ virtual VRAM capacity %dMb",
                               d.framesPerSecond, d.averageThrash / 1024.0f, d.maxThrash >> 10, capacity / 1048576);
  d.lastStatsUpdate = now;
}

void TRenderer::DrawStatsOverlay() {
  TRendererData& d = *mData;
  int sprites = GetConfig("current_sprite_count").ToInt();
  bool cheat = IsEnabled("cheatmode");
  d.statsText = FormatString(
      "Skarnet Version %d.%d.%d.%d %s<br>%4.1f FPS<tab pos='75'>%dms<tab pos='140'>Sprites: %d<br>Mem: %dkB<tab "
      "pos='140'>AvgTexThrash: %dkB<br>MaxMem: %dkB<tab pos='140'>MaxTexThrash: %dkB<br>",
      kVersion[0], kVersion[1], kVersion[2], kVersion[3], cheat ? "CHEAT" : "", d.framesPerSecond, d.lastFrameMs,
      sprites, 0, int(d.averageThrash / 1024.0f), 0, d.maxThrash / 1024);
  // End2d below runs only if this call opened the block.
  bool began = Begin2d();
  // The fill replaces the colour, so the box is black.
  FillRect(kOverlayBox, TColor(0, 0, 0, 0));
  if (!d.statsTextLayout && gStatsTextFactory) d.statsTextLayout = gStatsTextFactory();
  if (d.statsTextLayout) d.statsTextLayout->Draw(d.statsText);
  if (began) End2d();
}
