#pragma once
// TRendererImpl: the renderer's back end on the graphics device.
//
// Callers only write a wanted render state; just before each draw ApplyState
// compares it field by field with the state last sent (the applied state)
// and sends only the differences. Below that every render-state, stage-state
// and sampler-state write passes through a cache of the last value sent, so
// unchanged values never reach the device. Blend modes 0..6 are the engine's
// own numbering, translated here into blend factors. The back end never owns
// the device; it follows the device's life cycle through OnDeviceEvent.
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/render/rendererbackend.h"
#include "platform/rendererplatform.h"
#include "system/gfx/gfxtypes.h"
#include "system/os/deviceerror.h"

namespace sys::gfx {
class Device;
class Texture;
}  // namespace sys::gfx

// Device calls that reached the device, counted for tests and benchmarks.
struct TDeviceCallCounts {
  uint64_t renderStates = 0;
  uint64_t stageStates = 0;
  uint64_t samplerStates = 0;
  uint64_t textures = 0;   // stage textures bound
  uint64_t lights = 0;     // lights set or switched
  uint64_t materials = 0;
  uint64_t draws = 0;      // draw calls
  uint64_t StateCalls() const {
    return renderStates + stageStates + samplerStates + textures + lights + materials;
  }
};

class TRendererImpl : public TRendererBackend {
 public:
  static constexpr uint32_t kUnsetState = 0xCDCDCDCD;
  static constexpr int kRenderStateSlots = 256;
  static constexpr int kStages = 4;
  static constexpr int kSamplers = 8;
  static constexpr int kStateSlots = 64;

  explicit TRendererImpl(std::unique_ptr<TRendererPlatform> platform = nullptr);
  ~TRendererImpl() override;

  // ---- TRendererBackend ----
  bool BeginDraw() override;
  void EndDraw() override;
  bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture) override;
  void EndRenderTarget() override;
  bool Begin2d() override;
  void End2d() override {}
  bool Begin3d() override;
  void End3d() override {}
  void PostFrame() override {}
  void SetViewport(const TRect& rect) override;
  TRect GetViewport() override { return mViewport; }
  void SetScissorRect(const TRect& rect) override;
  void SetOrthoProjection(float nearZ, float farZ) override;
  void SetTransform(TTransformType which, const TMat4& matrix) override;
  TMat4 GetTransform(TTransformType which) override;
  void ClearZBuffer(float z) override;
  uint8_t* GetVertexMemory(size_t bytes) override;
  void DrawVertices(int type, const TVertexSet& set) override;
  void DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int indexCount) override;
  void FillRect(const TRect& rect, const TColor& color, const std::shared_ptr<TTexture>& texture) override;
  bool IsDeviceReady() override { return !mDeviceLost; }
  uint32_t GetMaxPrimitiveCount() override;
  void SetOption(const TString& key, const TString& value) override;
  TString GetOption(const TString& key) override;
  void OnDeviceEvent(int mode) override;
  void SetScreenSize(int width, int height) override;
  void ResetStateShadow() override;

  // ---- State ----
  // Sends the differences between the wanted and the applied state.
  void ApplyState();
  // Cached writes: a value the cache holds is not sent again. A write the
  // device refuses leaves its entry unset, so the next write retries it.
  bool SetRenderStateCached(sys::gfx::RenderState state, uint32_t value);
  bool SetTextureStageStateCached(int stage, sys::gfx::StageState state, uint32_t value);
  bool SetSamplerStateCached(int sampler, sys::gfx::SamplerState state, uint32_t value);
  void ResetStateCaches();
  const TRenderState& GetAppliedState() const { return mApplied; }

  // ---- Device ----
  sys::gfx::Device* GetDevice() const;
  bool NeedsPow2Textures() const;
  bool NeedsSquareTextures() const;
  // The running total of texture memory; never below 0.
  void SetTextureMemoryDelta(int64_t bytes);
  int64_t GetTextureMemory() const { return mTextureMemory.load(); }
  int GetDeviceMode() const { return mDeviceMode; }
  const std::shared_ptr<sys::gfx::Texture>& GetNormalizationCubeMap() const { return mCubeMap; }

  // ---- Cursor and pointer ----
  void SetCursor(const std::shared_ptr<TTexture>& texture, int hotX, int hotY);
  // Moves the pointer unless x is -1; answers the pointer's position.
  TPoint SetCursorPosition(int x, int y);
  // The pointer in game pixels (less the letterbox offset on the screen).
  TPoint GetMousePosition();

  // Video-memory statistics need a debug device; this one has none.
  void EnableResourceStats(bool on);
  void ReadResourceStats() {}

  const TDeviceCallCounts& GetDeviceCallCounts() const { return mCounts; }
  void ResetDeviceCallCounts() { mCounts = TDeviceCallCounts(); }

 private:
  bool ApplyShadeMode(int32_t mode);
  bool ApplyBlendMode(int32_t mode);
  bool ApplyAlphaTest(uint32_t threshold);
  bool ApplyTextureFilter(int32_t filter);
  bool ApplyCullMode(int32_t mode);
  bool ApplyTextureAddress();
  bool ApplyLights();
  void SetupTextureStages();
  void BindTexture(const std::shared_ptr<TTexture>& texture);
  bool SetRenderStateDirect(sys::gfx::RenderState state, uint32_t value);
  template <typename Send>
  bool WriteCached(uint32_t& slot, uint32_t value, uint64_t& counter, Send send);
  bool ApplyViewport(const TRect& rect);
  TPoint DrawingOffset();
  int PrepareDraw(int format, int type, int count);
  void SetVertexFormat(int format);
  // Shade mode 3 for vertex format 0 (rendererimpltoon.cpp); false when the
  // device cannot run the toon program.
  bool SetupToonShading();
  void SetToonStageTexture(int stage, const std::shared_ptr<sys::gfx::Texture>& texture);
  void SetFillWireframe(bool on);
  void EndDrawState();
  bool Check(sys::DeviceError error, int line);
  void Capture();
  void FillOnTarget(const TRect& rect, const TColor& color);
  void CreateNormalizationCubeMap();
  void PauseLoader();
  void ResumeLoader();
  // What a device reset forgot and the front end still believes is set.
  void RestoreDeviceView();

  std::unique_ptr<TRendererPlatform> mPlatform;
  bool mDeviceLost = false;
  TRenderState mApplied;
  TRect mScreen, mSavedScreen;
  TRect mViewport, mScissor;
  bool mLoaderPaused = false;
  int mDeviceMode = -1;
  std::atomic<int64_t> mTextureMemory{0};  // textures are made and released on the loader thread too
  std::shared_ptr<sys::gfx::Texture> mSavedTarget;  // null: the back buffer
  bool mHasSavedTarget = false;
  std::shared_ptr<sys::gfx::Texture> mCubeMap;
  TMat4 mTransforms[3];
  bool mWireframe = false;
  bool mViewScaleOne = false;  // a fill into a render target draws unscaled
  TDeviceCallCounts mCounts;

  uint32_t mRenderStateCache[kRenderStateSlots];
  uint32_t mStageCache[kStages * kStateSlots];
  uint32_t mSamplerCache[kSamplers * kStateSlots];
};

// A row-vector matrix as the device takes it (the same memory layout).
sys::gfx::Matrix DeviceMatrix(const TMat4& matrix);
TMat4 EngineMatrix(const sys::gfx::Matrix& matrix);

// The back end while it exists.
TRendererImpl* GetRendererImpl();

// Logs a failed device call with the standard line; an out-of-video-memory
// answer notifies the platform first.
void ReportDeviceError(uint32_t error, const char* module, int line);

// Installs the makers of the renderer's back end and of texture data, where
// none is installed yet (a test may have put its own).
void InstallRendererFactories();
