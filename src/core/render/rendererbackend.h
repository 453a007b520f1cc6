#pragma once
// TRendererBackend: the device side of the renderer. TRenderer keeps the
// frame state, the viewport and clip stacks, the effects, the batcher and the
// locks, and forwards the device work here. The device back end implements
// it; tests fake it. Apart from beginning a frame, every operation has a
// default that accepts the call and draws nothing.
//
// The state setters only write the wanted state; the back end sends what
// differs from what the device holds just before the next draw.
#include <cstdint>
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "core/render/drawtypes.h"
#include "core/render/renderstate.h"

class TRenderer;
class TTexture;

enum TTransformType : int32_t { kTransformWorld = 0, kTransformView = 1, kTransformProjection = 2 };

class TRendererBackend {
 public:
  virtual ~TRendererBackend() = default;

  // ---- Wanted state (written by the front end and the effects) ----
  // Every write also moves the wanted state's epoch on, so a caller can tell
  // that nothing was written since it last looked.
  void SetShadeMode(int32_t mode) { Write().shadeMode = mode; }
  void SetBlendMode(int32_t mode) { Write().blendMode = mode; }
  void SetTextureFilter(int32_t filter) { Write().textureFilter = filter; }
  void SetTextureAddress(int32_t u, int32_t v, int sampler) {
    if (sampler < 0 || sampler >= kAddressSamplers) return;
    Write().address[sampler][0] = u;
    mWanted.address[sampler][1] = v;
  }
  void SetCullMode(int32_t mode) { Write().cullMode = mode; }
  void SetZWrite(bool on) { Write().depthWrite = on ? 1 : 0; }
  void SetZTest(bool on) { Write().depthTest = on ? 1 : 0; }
  void SetColorWrite(bool on) { Write().colorWrite = on ? 1 : 0; }
  void SetAlphaWrite(bool on) { Write().alphaWrite = on ? 1 : 0; }
  void SetAlphaTest(uint8_t threshold) { Write().alphaTest = threshold; }
  void SetTexture(const std::shared_ptr<TTexture>& texture) {
    if (mWanted.texture.get() != texture.get()) Write().texture = texture;
  }
  const std::shared_ptr<TTexture>& GetTexture() const { return mWanted.texture; }
  void SetAmbientColor(const TColor& color) { Write().ambient = color; }
  void SetMaterial(const TMaterial& material) { Write().material = material; }
  // Grows the light list with default lights up to the index.
  void SetLight(int index, const TLight& light) {
    if (index < 0) return;
    TRenderState& wanted = Write();
    if (size_t(index) >= wanted.lights.size()) wanted.lights.resize(size_t(index) + 1);
    wanted.lights[size_t(index)] = light;
  }
  void SetRampTexture(const std::shared_ptr<TTexture>& texture) { Write().rampTexture = texture; }
  // For writing any field; counts as a write.
  TRenderState& GetWantedState() { return Write(); }
  const TRenderState& Wanted() const { return mWanted; }
  uint32_t GetWantedEpoch() const { return mWantedEpoch; }

  // ---- Frames, targets, blocks ----
  // Begins and ends the scene of a frame; false when no frame can be drawn
  // (no device, device lost).
  virtual bool BeginDraw() = 0;
  virtual void EndDraw() = 0;
  // A render-target texture becomes the target until EndRenderTarget; false
  // (silently) for a texture that is not a render target.
  virtual bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture) = 0;
  virtual void EndRenderTarget() = 0;
  virtual bool Begin2d() = 0;
  virtual void End2d() = 0;
  virtual bool Begin3d() = 0;
  virtual void End3d() = 0;
  // Runs after a frame ended and the renderer mutex was released.
  virtual void PostFrame() = 0;

  // ---- Geometry of the target ----
  virtual void SetViewport(const TRect& rect) = 0;
  virtual TRect GetViewport() = 0;
  virtual void SetScissorRect(const TRect& rect) = 0;
  // The pixel projection over the current viewport.
  virtual void SetOrthoProjection(float nearZ, float farZ) = 0;
  virtual void SetTransform(TTransformType which, const TMat4& matrix) = 0;
  virtual TMat4 GetTransform(TTransformType which) = 0;
  // Clears the depth buffer of the whole target.
  virtual void ClearZBuffer(float z) = 0;

  // ---- Drawing ----
  // Memory of the device's for up to `bytes` of vertices that a draw takes
  // without copying them again; bytes drawn once are not written again (ask
  // anew). Null: the caller draws from memory of its own.
  virtual uint8_t* GetVertexMemory(size_t bytes) {
    (void)bytes;
    return nullptr;
  }
  virtual void DrawVertices(int type, const TVertexSet& set) = 0;
  virtual void DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int indexCount) = 0;
  // Fills the rectangle with the colour, replacing what is there: on the
  // current target (rect already clipped, in target pixels) without a
  // texture, else in the texture's pixels.
  virtual void FillRect(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture) = 0;

  // ---- Device ----
  virtual bool IsDeviceReady() = 0;
  // Primitives one draw may hold; the batcher sizes its buffer by it.
  virtual uint32_t GetMaxPrimitiveCount() = 0;
  // "failure" logs a device failure; other keys are ignored.
  virtual void SetOption(const TString& key, const TString& value) = 0;
  // "gfxnull": "1" without graphics (or while shutting down), else "0".
  virtual TString GetOption(const TString& key) = 0;
  // The device's life cycle, as the platform's device callbacks see it:
  // 2 created, 1 a reset begins, 0 the reset is done, 4 lost, 3 destroyed.
  virtual void OnDeviceEvent(int mode) = 0;
  // The game area's size: the screen rectangle and the full viewport.
  virtual void SetScreenSize(int width, int height) = 0;
  // Forget the states the device was last given, so that all are sent again.
  virtual void ResetStateShadow() = 0;

  // The renderer that owns this back end, set when the renderer is made;
  // null for a back end no renderer owns. The back end reaches its renderer
  // only through it.
  void Attach(TRenderer* owner) { mOwner = owner; }
  TRenderer* GetOwner() const { return mOwner; }

 private:
  TRenderState& Write() {
    ++mWantedEpoch;
    return mWanted;
  }

  TRenderState mWanted;
  uint32_t mWantedEpoch = 0;
  TRenderer* mOwner = nullptr;
};
