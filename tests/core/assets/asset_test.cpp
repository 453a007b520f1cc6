/*
 * Checks how an asset gets loaded through the loader link and how EnsureLoaded waits for the
 * result. CountingAsset counts its loads and notes how deep a watched mutex is held meanwhile;
 * ThreadLoader runs Load on a thread of its own and reports through SetLoadState. The fixture
 * installs that link before each test and afterwards clears it and the renderer hooks, which would
 * otherwise stay set for the next test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>
#include <thread>

#include "core/assets/asset.h"
#include "core/assets/assetloaderlink.h"
#include "core/base/mutex.h"

namespace {

class CountingAsset : public TAsset {
 public:
  explicit CountingAsset(bool succeeds, TMutex* watched = nullptr) : mSucceeds(succeeds), mWatched(watched) {}
  bool Load() override {
    ++loads;
    // Asked on the thread that runs Load: 0 means that thread holds no level of the mutex, -1 that
    // no watched load ran.
    if (mWatched) heldWhileLoading = mWatched->HeldByCaller();
    return mSucceeds;
  }
  int loads = 0;
  int heldWhileLoading = -1;

 private:
  bool mSucceeds;
  TMutex* mWatched;
};

// A loader that runs its queue on another thread, or not at all.
class ThreadLoader : public TAssetLoaderLink {
 public:
  ~ThreadLoader() override {
    // A std::thread destroyed while joinable ends the program, so each is joined first.
    for (std::thread& thread : threads) thread.join();
  }
  void QueueLoad(const std::shared_ptr<TAsset>& asset, bool urgent) override {
    ++queued;
    lastUrgent = urgent;
    if (!runs) return;
    // The copied pointer keeps the asset alive until the thread is done, and the state changes
    // only after Load has returned.
    threads.emplace_back([asset] { asset->SetLoadState(asset->Load() ? kAssetLoaded : kAssetFailed); });
  }
  void UpdateLoader() override { ++updates; }
  bool IsLoaderThread() const override { return onLoader; }
  bool IsPaused() const override { return false; }
  void Pause() override {}
  void Resume() override {}

  bool runs = true;
  bool onLoader = false;
  bool lastUrgent = false;
  std::atomic<int> queued{0}, updates{0};
  std::vector<std::thread> threads;
};

class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAssetLoaderLink(&loader); }
  void TearDown() override {
    SetAssetLoaderLink(nullptr);
    SetAssetRendererHooks(nullptr, nullptr);
  }
  ThreadLoader loader;
};

TEST_F(AssetTest, EnsureLoadedWaitsWithoutTheFrameMutexAndTakesItBack) {
  TMutex frame;
  SetAssetRendererHooks(&frame, [] { return false; });
  auto asset = std::make_shared<CountingAsset>(true, &frame);
  frame.Lock();
  // Locked twice on purpose: the 2 expected after the wait shows the full depth restored, not just
  // one level.
  frame.Lock();
  asset->EnsureLoaded();
  EXPECT_EQ(asset->GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(loader.lastUrgent);
  EXPECT_EQ(asset->heldWhileLoading, 0);
  EXPECT_EQ(frame.HeldByCaller(), 2);
  frame.Unlock();
  frame.Unlock();
}

TEST_F(AssetTest, AFailingLoadIsTriedOnce) {
  auto asset = std::make_shared<CountingAsset>(false);
  asset->EnsureLoaded();
  EXPECT_EQ(asset->GetLoadState(), kAssetFailed);
  EXPECT_EQ(asset->loads, 1);
}

TEST_F(AssetTest, EnsureLoadedReturnsAtOnceOnTheLoaderThreadOrWithoutADevice) {
  auto asset = std::make_shared<CountingAsset>(true);
  loader.onLoader = true;
  asset->EnsureLoaded();
  EXPECT_EQ(loader.queued, 0);
  EXPECT_EQ(asset->GetLoadState(), kAssetNotLoaded);

  loader.onLoader = false;
  // Nothing will load the asset now; the hook's true is what lets the call return.
  loader.runs = false;
  SetAssetRendererHooks(nullptr, [] { return true; });
  asset->EnsureLoaded();
  EXPECT_EQ(loader.queued, 1);  // it stays queued
  EXPECT_EQ(asset->GetLoadState(), kAssetNotLoaded);
}

TEST_F(AssetTest, WithoutALoaderThreadAQueuedAssetLoadsAtOnce) {
  SetAssetLoaderLink(nullptr);
  auto asset = std::make_shared<CountingAsset>(true);
  // Already marked as loaded, yet QueueLoad still runs Load: loads goes from 0 to 1.
  asset->SetLoadState(kAssetLoaded);
  asset->QueueLoad(false);
  EXPECT_EQ(asset->loads, 1);
  EXPECT_EQ(asset->GetLoadState(), kAssetLoaded);
  // One nobody shares cannot be queued and is not waited for.
  CountingAsset loose(true);
  loose.EnsureLoaded();
  EXPECT_EQ(loose.loads, 0);
}

}  // namespace
