#include "core/assets/asset.h"

#include <optional>

#include "core/assets/assetloaderlink.h"
#include "core/base/mutex.h"

namespace {

struct RendererHooks {
  TMutex* frameMutex = nullptr;
  std::function<bool()> noDevice;
};

RendererHooks& Hooks() {
  static RendererHooks hooks;
  return hooks;
}

constexpr uint32_t kWaitStepMs = 5;

}  // namespace

TClassId TAsset::ClassId() {
  static const char id = 0;
  return &id;
}

void SetAssetRendererHooks(TMutex* frameMutex, std::function<bool()> noDevice) {
  Hooks().frameMutex = frameMutex;
  Hooks().noDevice = std::move(noDevice);
}

TMutex* GetAssetFrameMutex() { return Hooks().frameMutex; }

void TAsset::QueueLoad(bool urgent) {
  SetLoadState(kAssetNotLoaded);
  if (std::shared_ptr<TAsset> self = GetShared()) GetAssetLoaderLink().QueueLoad(self, urgent);
}

void TAsset::EnsureLoaded() { AwaitLoad(true); }

void TAsset::WaitUntilLoaded() { AwaitLoad(false); }

void TAsset::AwaitLoad(bool needsDevice) {
  TAssetLoaderLink& loader = GetAssetLoaderLink();
  if (loader.IsLoaderThread()) return;
  std::shared_ptr<TAsset> self = GetShared();
  // An asset nobody shares cannot be handed to the loader; waiting for it
  // would never end.
  if (!self) return;
  const RendererHooks& hooks = Hooks();
  std::optional<TMutexReleaser> released;
  if (hooks.frameMutex) released.emplace(*hooks.frameMutex);
  loader.QueueLoad(self, true);
  while (GetLoadState() == kAssetNotLoaded) {
    if (needsDevice && hooks.noDevice && hooks.noDevice()) break;
    // Held for a lost device: nothing loads until the reset, which only this
    // thread can bring about.
    if (loader.IsPaused()) break;
    loader.UpdateLoader();
    if (GetLoadState() != kAssetNotLoaded) break;
    // Each step ends early when the loader finishes the job.
    loader.WaitForLoad(*this, kWaitStepMs);
  }
}
