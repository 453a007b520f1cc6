// The renderer's device back end: scenes, render targets, the viewport,
// scissor and pixel projection (with the letterbox offset and the hosted view
// scale), transforms, drawing, fills, the capture of the back buffer and the
// hardware cursor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/log.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "platform/dxtexturedata.h"
#include "platform/rendererimpl.h"
#include "system/gfx/device.h"
#include "system/gfx/texture.h"

using sys::gfx::RenderState;

namespace {

// Runs scenes and render targets, maps engine rectangles onto the device and issues the draws. A
// draw passes through PrepareDraw, which applies the wanted state and chooses lighting and
// shading, and ends in EndDrawState, which undoes wireframe. mScreen is the size of the current
// target and mViewport the area in use; clipping, projection and scissor are worked out from them,
// so both must be current before those are set. BeginRenderTarget swaps mScreen and
// EndRenderTarget restores it, so the calls must pair. Once BeginDraw finds the device lost,
// drawing stops until OnDeviceEvent reports mode 0.
sys::gfx::VertexFormat DeviceFormat(int format) {
  switch (format) {
    case kVertexFormatNormal: return sys::gfx::VertexFormat::PositionNormalTex;
    case kVertexFormatTransformed: return sys::gfx::VertexFormat::TransformedColorTex;
  }
  return sys::gfx::VertexFormat::PositionColorTex;
}

// Clamps and then cuts off the fraction: 0.5 becomes 127, 2.0 becomes 255 and -1.0 becomes 0.
int Byte(float channel) { return int(std::clamp(channel, 0.0f, 1.0f) * 255.0f); }

// Each channel clamped to 0..1 before it becomes a byte.
TColor32 PackClamped(const TColor& c) { return TColor32(Byte(c.red), Byte(c.green), Byte(c.blue), Byte(c.alpha)); }

// Null stands for both no texture and texture data of another kind, so callers need only one test.
TDxTextureData* DxDataOf(const std::shared_ptr<TTexture>& texture) {
  return texture ? dynamic_cast<TDxTextureData*>(texture->GetTextureData()) : nullptr;
}

}  // namespace

sys::gfx::Matrix DeviceMatrix(const TMat4& matrix) {
  sys::gfx::Matrix out;
  // Stops the build if the two matrix types ever differ in size, which the raw copy here and the
  // one in EngineMatrix depend on.
  static_assert(sizeof(out.m) == sizeof(matrix.r));
  std::memcpy(out.m, matrix.r, sizeof(out.m));
  return out;
}

TMat4 EngineMatrix(const sys::gfx::Matrix& matrix) {
  TMat4 out;
  std::memcpy(out.r, matrix.m, sizeof(out.r));
  return out;
}

// ---- scenes --------------------------------------------------------------------

bool TRendererImpl::BeginDraw() {
  sys::gfx::Device* device = GetDevice();
  if (!device || mDeviceLost) return false;
  sys::DeviceError error = device->BeginScene();
  if (error == sys::kDeviceOk) return true;
  if (error == sys::kGfxDeviceLost) {
    WriteLog("TRenderer::BeginDraw: D3DERR_DEVICELOST on BeginScene");
    // From here on ApplyState, GetVertexMemory and the draw methods do nothing, and IsDeviceReady
    // answers false. Other errors are only reported, so the next BeginDraw tries again.
    mDeviceLost = true;
    return false;
  }
  Check(error, __LINE__);
  return false;
}

void TRendererImpl::EndDraw() {
  sys::gfx::Device* device = GetDevice();
  if (!device) return;
  Check(device->EndScene(), __LINE__);
  // Runs after EndScene, so the picture read back contains the whole finished scene.
  Capture();
}

void TRendererImpl::Capture() {
  TRenderer* renderer = GetOwner();
  // A capture is a request left with the renderer: nothing happens unless a capture texture has
  // been set.
  if (!renderer || !renderer->GetCaptureTexture()) return;
  std::shared_ptr<TTexture> capture = renderer->GetCaptureTexture();
  TDxTextureData* data = DxDataOf(capture);
  std::shared_ptr<sys::gfx::Texture> surface = data ? data->GetSurfaceLevel() : nullptr;
  if (!surface) {
    WriteLog("Error getting the DX surface for a capture texture!");
    return;
  }
  const int width = capture->GetWidth(), height = capture->GetHeight();
  // Negative sizes count as 0, so they cannot turn into a huge allocation.
  std::vector<uint32_t> pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)));
  // The game area starts at the letterbox offset, not at the back buffer's corner.
  TPoint offset = mPlatform->GetScreenOffset();
  // The last argument is the row length of the buffer; passing width packs the rows without gaps,
  // as ConvertPixels reads them below. The device was already tested by EndDraw.
  sys::DeviceError error = GetDevice()->ReadBackBuffer(offset.x, offset.y, width, height, pixels.data(), width);
  if (error != sys::kDeviceOk) {
    Check(error, __LINE__);
    WriteLog("Failed to get a back buffer surface from DirectX");
  } else {
    sys::gfx::LockedRect locked;
    if (Check(surface->Lock(sys::gfx::LockMode::WriteOnly, &locked), __LINE__)) {
      TDxTextureData::ConvertPixels(TLockedSurface{locked.bits, locked.pitch * sys::gfx::BytesPerPixel(surface->Format())},
                                    TSurfaceDesc{surface->Format(), surface->Width(), surface->Height()}, width, height,
                                    data->HasFlag(kTextureAlpha), pixels.data());
      Check(surface->Unlock(), __LINE__);
    }
  }
  // Clears the request after one attempt, also when reading the back buffer failed, so that one
  // request gives at most one picture.
  renderer->SetCaptureTexture(nullptr);
}

// ---- render targets ----------------------------------------------------------

bool TRendererImpl::BeginRenderTarget(const std::shared_ptr<TTexture>& texture) {
  TDxTextureData* data = DxDataOf(texture);
  // Data can only be found on a non-null texture, so the first test also covers the use of texture
  // after it. Only a surface texture created with the render-target flag is accepted.
  if (!data || !texture->IsKindOf(SurfaceTextureClassId()) || !data->HasFlag(kTextureRenderTarget)) return false;
  sys::gfx::Device* device = GetDevice();
  if (!device) {
    WriteLog("BeginRenderTarget called with no D3D device active.");
    return false;
  }
  sys::DeviceError error = sys::kDeviceOk;
  std::shared_ptr<sys::gfx::Texture> surface = data->GetSurfaceLevel(&error);
  if (!surface) {
    Check(error, __LINE__);
    return false;
  }
  TRenderer* renderer = GetOwner();
  if (!renderer) return false;
  // There is room for one saved target and one saved screen. A second BeginRenderTarget before
  // EndRenderTarget would overwrite them. The separate flag is needed because a null target is
  // itself a valid value.
  mSavedTarget = device->GetRenderTarget();
  mHasSavedTarget = true;
  mSavedScreen = mScreen;
  const int width = texture->GetWidth(), height = texture->GetHeight();
  mScreen.right = width;
  mScreen.bottom = height;
  renderer->PushViewport(TRect(0, 0, width, height));
  // The target has a depth buffer of its own, of its device size.
  Check(device->SetRenderTarget(surface), __LINE__);
  // Has to follow SetRenderTarget, since Direct3D resets the viewport to the full target when the
  // target changes. mScreen already holds the new size, which ApplyViewport clips against.
  renderer->SetViewport(TRect(0, 0, width, height));
  if (BeginDraw()) return true;
  // No scene: the screen comes back as it was.
  device->SetRenderTarget(mSavedTarget);
  mSavedTarget.reset();
  mHasSavedTarget = false;
  // The old screen size returns before PopViewport, so that a viewport set from there is clipped
  // against the screen and not against the texture.
  mScreen = mSavedScreen;
  renderer->PopViewport();
  return false;
}

void TRendererImpl::EndRenderTarget() {
  sys::gfx::Device* device = GetDevice();
  if (!device) {
    WriteLog("EndRenderTarget called with no D3D device active.");
    return;
  }
  // The scene has to be closed while its own target is still set.
  EndDraw();
  // The flag is false if a device event dropped the saved target in the meantime; then the current
  // target is left alone.
  if (mHasSavedTarget) {
    Check(device->SetRenderTarget(mSavedTarget), __LINE__);
    mSavedTarget.reset();
    mHasSavedTarget = false;
  }
  mScreen = mSavedScreen;
  TRenderer* renderer = GetOwner();
  if (!renderer) return;
  renderer->PopViewport();
  // Changing the target reset the scissor rectangle to the whole target.
  if (renderer->GetData().clipStack.size()) SetScissorRect(renderer->GetClipRect());
}

bool TRendererImpl::Begin2d() {
  // Begin2d and Begin3d set the same two states to opposite values. Both go through the cache, so
  // a run of 2D phases sends them only once.
  SetRenderStateCached(RenderState::SpecularEnable, 0);
  SetRenderStateCached(RenderState::Clipping, 0);
  return true;
}

bool TRendererImpl::Begin3d() {
  SetRenderStateCached(RenderState::SpecularEnable, 1);
  SetRenderStateCached(RenderState::Clipping, 1);
  return true;
}

// ---- geometry of the target ------------------------------------------------------

void TRendererImpl::SetScreenSize(int width, int height) {
  // Set first, because SetViewport clips against mScreen.
  mScreen = TRect(0, 0, width, height);
  SetViewport(mScreen);
}

// The letterbox offset applies to the screen only. In a render target, or without an owner, the
// origin is (0, 0).
TPoint TRendererImpl::DrawingOffset() {
  TRenderer* renderer = GetOwner();
  return renderer && renderer->IsDrawingToScreen() ? mPlatform->GetScreenOffset() : TPoint();
}

void TRendererImpl::SetViewport(const TRect& rect) {
  if (!GetDevice()) return;
  TRect previous = mViewport;
  mViewport = rect;
  // mViewport must describe what the device really uses, as the projection and fills are computed
  // from it, so a refused viewport is rolled back.
  if (!ApplyViewport(rect)) mViewport = previous;
}

bool TRendererImpl::ApplyViewport(const TRect& rect) {
  const TPoint offset = DrawingOffset();
  const int sw = mScreen.right, sh = mScreen.bottom;
  // Clips the rectangle to the target: on an 800 x 600 screen, (-10, 20, 900, 300) becomes x 0, y
  // 20, width 800, height 280.
  int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  // A rectangle that starts beyond the edge is moved to the last column instead of lying outside
  // the target: 850..900 on 800 pixels gives left 799 and width 1.
  if (left >= sw) left = sw - 1;
  if (top >= sh) top = sh - 1;
  const int right = std::min(rect.right, sw), bottom = std::min(rect.bottom, sh);
  sys::gfx::Viewport v;
  v.x = left + offset.x;
  v.y = top + offset.y;
  // The larger of the two edges is used, so a reversed rectangle gives width 0 and not a negative
  // one.
  v.width = std::max(right, left) - left;
  v.height = std::max(bottom, top) - top;
  float scale = 1.0f;
  // mViewScaleOne lets FillOnTarget switch the hosted scale off while it draws into a texture.
  if (mPlatform->GetViewScale(scale) && !mViewScaleOne) {
    v.x = int(std::lround(v.x * scale));
    v.y = int(std::lround(v.y * scale));
    v.width = int(std::lround(v.width * scale));
    v.height = int(std::lround(v.height * scale));
    if (scale != 0.0f) {
      TPoint client = mPlatform->GetClientSize();
      // Position and size are rounded separately and can overshoot together. At scale 0.5 with a
      // client width of 4, x 1 becomes 1 and width 3 becomes 2, which ends at 3 although the
      // scaled client ends at 2; the width is cut to 1.
      if (v.x + v.width > scale * client.x) v.width = int(std::lround(scale * client.x)) - v.x;
      if (v.y + v.height > scale * client.y) v.height = int(std::lround(scale * client.y)) - v.y;
    }
  }
  return Check(GetDevice()->SetViewport(v), __LINE__);
}

void TRendererImpl::SetOrthoProjection(float nearZ, float farZ) {
  // Matches the clipping in ApplyViewport, with coordinates counted from the viewport's own
  // corner. A viewport from -10 to 900 on an 800-pixel screen gives x0 = 10 and width = 800 + 10 =
  // 810, so 800 units cover the 800 visible pixels.
  float x0 = float(std::max(mScreen.left - mViewport.left, 0));
  float y0 = float(std::max(mScreen.top - mViewport.top, 0));
  float width = float(mViewport.right > mScreen.right ? mScreen.right - mViewport.left : mViewport.GetWidth());
  float height = float(mViewport.bottom > mScreen.bottom ? mScreen.bottom - mViewport.top : mViewport.GetHeight());
  // The half-pixel shift follows the Direct3D 9 rule that pixel centres lie on whole coordinates;
  // with it, texels line up with pixels when a picture is drawn at its own size.
  SetTransform(kTransformProjection,
               TMat4::OrthoOffCenter(x0 + 0.5f, width + 0.5f, height + 0.5f, y0 + 0.5f, nearZ, farZ));
}

void TRendererImpl::SetScissorRect(const TRect& rect) {
  // Kept before the device test, so a rectangle set without a device can still be sent by
  // RestoreDeviceView.
  mScissor = rect;
  sys::gfx::Device* device = GetDevice();
  if (!device) return;
  const TPoint offset = DrawingOffset();
  Check(device->SetScissorRect({rect.left + offset.x, rect.top + offset.y, rect.right + offset.x,
                                rect.bottom + offset.y}),
        __LINE__);
  // The test is needed only if at least one side of the rectangle lies inside the screen. A
  // rectangle that covers the whole screen switches it off.
  const bool inside = mScreen.left < rect.left || rect.right < mScreen.right || mScreen.top < rect.top ||
                      rect.bottom < mScreen.bottom;
  SetRenderStateCached(RenderState::ScissorTestEnable, inside);
}

void TRendererImpl::SetTransform(TTransformType which, const TMat4& matrix) {
  // Guards the index into mTransforms; a value outside world to projection is ignored.
  if (which < kTransformWorld || which > kTransformProjection) return;
  mTransforms[which] = matrix;
  if (sys::gfx::Device* device = GetDevice())
    Check(device->SetTransform(sys::gfx::Transform(which), DeviceMatrix(matrix)), __LINE__);
}

TMat4 TRendererImpl::GetTransform(TTransformType which) {
  if (which < kTransformWorld || which > kTransformProjection) return TMat4();
  sys::gfx::Device* device = GetDevice();
  // The device's own matrix is the answer while there is one; the kept copy serves only without a
  // device.
  return device ? EngineMatrix(device->GetTransform(sys::gfx::Transform(which))) : mTransforms[which];
}

void TRendererImpl::ClearZBuffer(float z) {
  // The device's clear covers the whole target whatever the viewport.
  if (sys::gfx::Device* device = GetDevice()) Check(device->Clear(sys::gfx::kClearZBuffer, 0, z, 0), __LINE__);
}

// ---- drawing -------------------------------------------------------------------

void TRendererImpl::SetVertexFormat(int format) { GetDevice()->SetVertexFormat(DeviceFormat(format)); }

void TRendererImpl::SetFillWireframe(bool on) {
  // Remembered so that EndDrawState knows whether the fill mode has to be put back after the draw.
  mWireframe = on;
  SetRenderStateDirect(RenderState::FillMode, uint32_t(on ? sys::gfx::Fill::Wireframe : sys::gfx::Fill::Solid));
  if (!on) SetRenderStateDirect(RenderState::AntialiasedLineEnable, 0);
}

int TRendererImpl::PrepareDraw(int format, int type, int count) {
  // Comes first, because the shade mode tested below is the applied one.
  ApplyState();
  if (format != kVertexFormatNormal) {
    SetRenderStateCached(RenderState::Lighting, 0);
    SetVertexFormat(format);
  } else {
    SetRenderStateCached(RenderState::Lighting, 1);
    // When the toon set-up succeeds it replaces the rest of this method, vertex format included.
    // If it fails, the switch below falls back to ordinary lit drawing.
    if (mApplied.shadeMode == kShadeToon && SetupToonShading()) return PrimitiveCount(type, count);
    switch (mApplied.shadeMode) {
      case -1:
      case kShadeFlat:
      case kShadeGouraud:
      // Without the toon program (the failure is logged) the vertices draw lit.
      case kShadeToon: break;
      // A shade mode not named above is drawn as wireframe, lit like the others.
      default: SetFillWireframe(true); break;
    }
    SetVertexFormat(kVertexFormatNormal);
  }
  return PrimitiveCount(type, count);
}

// Whichever shade mode drew wireframe, the fill goes back to solid.
void TRendererImpl::EndDrawState() {
  if (mWireframe) SetFillWireframe(false);
}

uint8_t* TRendererImpl::GetVertexMemory(size_t bytes) {
  sys::gfx::Device* device = GetDevice();
  // Null when there is no device or it is lost, so a caller has to test before writing vertices.
  return device && !mDeviceLost ? device->VertexMemory(bytes) : nullptr;
}

void TRendererImpl::DrawVertices(int type, const TVertexSet& set) {
  sys::gfx::Device* device = GetDevice();
  // PrepareDraw uses the device without a test of its own, so this check must come before it.
  if (!device || mDeviceLost) return;
  int primitives = PrepareDraw(set.GetFormat(), type, set.GetCount());
  ++mCounts.draws;
  sys::DeviceError error = device->DrawPrimitive(sys::gfx::PrimitiveType(type), primitives, set.GetVertices(),
                                                 VertexStride(set.GetFormat()));
  if (error == sys::kGfxOutOfVideoMemory)
    WriteLog("DrawVertices out of video memory");
  else
    Check(error, __LINE__);
  EndDrawState();
}

void TRendererImpl::DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int indexCount) {
  sys::gfx::Device* device = GetDevice();
  if (!device || mDeviceLost) return;
  // Primitives are counted from the indices, not the vertices: as a triangle list, 6 indices over
  // 4 vertices make 2 triangles.
  int primitives = PrepareDraw(set.GetFormat(), type, indexCount);
  ++mCounts.draws;
  Check(device->DrawIndexedPrimitive(sys::gfx::PrimitiveType(type), 0, set.GetCount(), primitives, indices,
                                     set.GetVertices(), VertexStride(set.GetFormat())),
        __LINE__);
  EndDrawState();
}

// ---- fills -----------------------------------------------------------------------

void TRendererImpl::FillRect(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture) {
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  // Without a texture the fill is drawn as a quad on the current target; with one, the pixels are
  // written directly into the locked texture.
  if (!texture) {
    FillOnTarget(rect, color);
    return;
  }
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!texture->Lock(&pixels, &pitch, kLockReadWrite)) return;
  const uint32_t packed = PackClamped(color).argb;
  const int left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  const int right = std::min(rect.right, texture->GetWidth()), bottom = std::min(rect.bottom, texture->GetHeight());
  // The pitch counts pixels, not bytes, since it is added to a pointer to 32-bit values.
  for (int y = top; y < bottom; ++y) std::fill(pixels + size_t(y) * pitch + left, pixels + size_t(y) * pitch + right, packed);
  texture->Unlock();
}

void TRendererImpl::FillOnTarget(const TRect& area, const TColor& color) {
  TRenderer* renderer = GetOwner();
  if (!renderer) return;
  TRect rect = area;
  float scale = 1.0f;
  if (mPlatform->GetViewScale(scale) && renderer->IsDrawingToScreen()) {
    // Edges are cut to whole pixels: at scale 0.5, the span 10..21 becomes 5..10.
    rect = TRect(int(rect.left * scale), int(rect.top * scale), int(rect.right * scale), int(rect.bottom * scale));
  }
  // The fill changes the caller's wanted state below, so a full copy is taken and put back at the
  // very end.
  const TRenderState saved = Wanted();
  bool ownFrame = false;
  // A fill outside a frame opens one for itself and closes it again; inside a frame it joins the
  // one under way.
  if (!renderer->IsDrawing()) {
    if (!renderer->BeginDraw()) return;
    ownFrame = true;
  }
  const bool was2d = renderer->Is2d(), was3d = renderer->Is3d();
  TMat4 view, world, projection;
  if (was3d) {
    // The matrices are read before the 3D phase ends and set again after Begin3d, so the caller's
    // 3D drawing goes on with the same view.
    view = renderer->GetViewMatrix();
    world = renderer->GetWorldMatrix();
    projection = renderer->GetProjectionMatrix();
    renderer->End3d();
  }
  const bool scaleWas = mViewScaleOne;
  // Set before Begin2d, so that a viewport set from there is already unscaled.
  if (!renderer->IsDrawingToScreen()) mViewScaleOne = true;
  const bool own2d = !was2d && renderer->Begin2d();

  const TColor32 packed = PackClamped(color);
  // The projection counts from the viewport's corner, so the viewport's position is subtracted:
  // 110..150 in a viewport starting at 100 becomes 10..50.
  const float x0 = float(rect.left - mViewport.left), y0 = float(rect.top - mViewport.top);
  const float x1 = float(rect.right - mViewport.left), y1 = float(rect.bottom - mViewport.top);
  TLitVertex quad[4];
  // The corners run around the rectangle, which is the order a triangle fan needs to cover it with
  // two triangles.
  const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    quad[i].position = TVec3(corners[i][0], corners[i][1], 0.1f);
    quad[i].color = packed;
    quad[i].u = corners[i][2];
    quad[i].v = corners[i][3];
  }
  SetTexture(nullptr);
  // The fill replaces colour and alpha, whatever the last effect wrote.
  SetColorWrite(true);
  SetAlphaWrite(true);
  // Mode 5 uses the factors One and Zero, so the fill colour replaces what is there even when its
  // alpha is below 1.
  SetBlendMode(5);
  SetAlphaTest(0);
  SetZWrite(false);
  SetZTest(false);
  DrawVertices(kTriangleFan, TVertexSet(quad, 4, kVertexFormat2d));

  if (own2d) renderer->End2d();
  // Put back before the 3D phase starts again, so that the scale applies to it as before.
  mViewScaleOne = scaleWas;
  if (was3d) {
    renderer->Begin3d();
    renderer->SetViewMatrix(view);
    renderer->SetWorldMatrix(world);
    renderer->SetProjectionMatrix(projection);
  }
  if (ownFrame) renderer->EndDraw();
  // Comes after the last draw and phase change. The fill's settings stay in mApplied, and the next
  // ApplyState sends whatever differs from the restored state.
  GetWantedState() = saved;
}

// ---- cursor and pointer ----------------------------------------------------------

void TRendererImpl::SetCursor(const std::shared_ptr<TTexture>& texture, int hotX, int hotY) {
  if (!texture) return;
  // The cursor needs its pixels now, so a texture not yet loaded is loaded here.
  if (texture->GetLoadState() == kAssetNotLoaded) texture->EnsureLoaded();
  TDxTextureData* data = DxDataOf(texture);
  sys::gfx::Device* device = GetDevice();
  if (!data || !data->HasDeviceTexture() || !device) {
    WriteLog("ERROR setting cursor: Cursor surface null.");
    return;
  }
  sys::DeviceError error = sys::kDeviceOk;
  std::shared_ptr<sys::gfx::Texture> surface = data->GetSurfaceLevel(&error);
  if (!surface) {
    WriteLog("ERROR setting cursor: GetSurfaceLevel failed.");
    Check(error, __LINE__);
    return;
  }
  Check(device->SetCursorProperties(hotX, hotY, *surface), __LINE__);
}

TPoint TRendererImpl::GetMousePosition() {
  TPoint p = mPlatform->GetMousePosition();
  TPoint offset = DrawingOffset();
  // With a letterbox offset of 100, a pointer at 150 is reported as 50; in the bars to the left or
  // above, the result is negative.
  return TPoint(p.x - offset.x, p.y - offset.y);
}

TPoint TRendererImpl::SetCursorPosition(int x, int y) {
  if (x != -1) mPlatform->SetMousePosition(x, y);
  return GetMousePosition();
}
