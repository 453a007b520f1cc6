#pragma once
// TRendererData: the renderer's state block. Frame statistics, the block
// flags, the viewport and clip stacks, the textures of the current draw, the
// scene's lights, the batcher, the renderer mutex and the effects.
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/mutex.h"
#include "core/base/tstring.h"
#include "core/render/drawcache.h"
#include "core/render/renderstate.h"

class TEffect;
class TTexture;

constexpr int kStatsFrames = 60;

// The statistics overlay's text layout. The text library makes it (it
// installs the maker with SetStatsTextFactory); without one the overlay is
// its box alone.
class TStatsText {
 public:
  virtual ~TStatsText() = default;
  // Lays the marked-up text out and draws it at the top-left corner.
  virtual void Draw(const TString& text) = 0;
};

struct TRendererData {
  // ---- frame statistics ----
  uint32_t textureBytes[kStatsFrames] = {};  // texture thrash per frame
  int32_t ringIndex = 0;
  float framesPerSecond = 0.0f;
  float averageThrash = 0.0f;
  uint32_t maxThrash = 0;
  uint32_t lastFrameMs = 0;
  uint32_t frameTimes[kStatsFrames] = {};    // start of each frame
  uint32_t lastStatsUpdate = 0;
  uint32_t framesEnded = 0;  // frames that reached EndDraw
  bool statsOverlay = false;
  // The overlay's text, composed each frame while the overlay is on.
  TString statsText;
  // The statistics line ("fps"), composed about once a second.
  TString statsLine;
  bool statsLogLine = true;
  // Made on the overlay's first use.
  std::unique_ptr<TStatsText> statsTextLayout;

  // ---- textures of the current draw ----
  std::shared_ptr<TTexture> requestedTexture;
  std::shared_ptr<TTexture> boundTexture;  // the texture whose device texture is bound (a proxy's page)
  std::shared_ptr<TTexture> captureTexture;

  std::vector<TRect> clipStack;
  std::vector<TRect> viewportStack;
  int32_t logicalWidth = 0, logicalHeight = 0;

  bool in2d = false, in3d = false, inFrame = false, inRenderTarget = false;
  // The thread that opened the frame or render-target block (the main thread).
  std::thread::id drawingThread;
  // The setting "softwaretextureculling", read when a block opens.
  bool softwareCulling = false;
  bool viewAtDefault = false, worldAtDefault = false, projectionAtDefault = false;
  bool backendIn2d = false;

  // The scene's ambient colour and lights, read by the 3D effects.
  TRenderState sceneState;
  std::unique_ptr<TDrawCache> drawCache;
  TMutex mutex;
  std::shared_ptr<TEffect> currentEffect;
  std::shared_ptr<TEffect> default2dEffect;
  // What a 3D block draws with while the current effect is empty.
  std::shared_ptr<TEffect> default3dEffect;
  // The single pass the last draw applied, its texture and the wanted
  // state's epoch right after: while the effect reports no change, keeps its
  // texture and nobody wrote the wanted state, applying it again would write
  // the same values, so the next draw goes straight to the batch.
  const TEffect* appliedEffect = nullptr;
  const TTexture* appliedTexture = nullptr;
  uint32_t appliedEpoch = 0;

  // Resolves the texture a draw asks for: loads it when it is not loaded yet
  // (a slow texture is then dropped), binds a proxy's atlas page and an
  // animated texture's current frame, and flushes the batch when the bound
  // texture changes. Answers the texture to give to the back end.
  const std::shared_ptr<TTexture>& SetTexture(const std::shared_ptr<TTexture>& texture);
  const std::shared_ptr<TEffect>& GetEffect() const { return currentEffect; }

 private:
  void Bind(const std::shared_ptr<TTexture>& texture);
};
