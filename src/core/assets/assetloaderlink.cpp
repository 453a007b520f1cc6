/*
 * Keeps one process-wide pointer to the current loader link, and falls back to a built-in loader
 * that runs Load inside QueueLoad, so callers of GetAssetLoaderLink need no null check.
 */
#include "core/assets/assetloaderlink.h"

#include <atomic>

#include "core/assets/asset.h"
#include "system/os/timer.h"

namespace {

// No loader thread: a queued asset loads at once on the caller's thread.
class TImmediateLoader : public TAssetLoaderLink {
 public:
  void QueueLoad(const std::shared_ptr<TAsset>& asset, bool) override {
    if (!asset) return;
    // The state is written only after Load returns, so whoever sees it change finds the attempt
    // finished, loaded or failed.
    asset->SetLoadState(asset->Load() ? kAssetLoaded : kAssetFailed);
  }
  void UpdateLoader() override {}
  bool IsLoaderThread() const override { return false; }
  bool IsPaused() const override { return mPaused.load(); }
  void Pause() override { mPaused.store(true); }
  void Resume() override { mPaused.store(false); }

 private:
  std::atomic<bool> mPaused{false};
};

TImmediateLoader gImmediateLoader;
std::atomic<TAssetLoaderLink*> gLink{nullptr};

}  // namespace

void TAssetLoaderLink::WaitForLoad(const TAsset&, uint32_t ms) { sys::os::SleepMs(ms); }

void SetAssetLoaderLink(TAssetLoaderLink* link) { gLink.store(link); }

TAssetLoaderLink& GetAssetLoaderLink() {
  TAssetLoaderLink* link = gLink.load();
  return link ? *link : gImmediateLoader;
}
