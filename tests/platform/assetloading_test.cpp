// The platform with its asset manager and loader thread: pictures load while
// the engine runs, survive a device loss through the platform's device
// callbacks, and the built-in cursor picture becomes the hardware cursor.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/assets/assetmanager.h"
#include "core/assets/loader.h"
#include "core/image/imagecodecs.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "enginetestkit.h"
#include "platform/gfxdevicehooks.h"
#include "platform/platformdata.h"
#include "support/gate.h"
#include "system/gfx/device.h"

namespace {

// A flat picture written through the engine's file layer.
bool SavePicture(const TString& name, uint32_t colour) {
  std::vector<uint32_t> pixels(16 * 16, colour);
  return SavePng(name, 1.0f, 16, 16, 16 * 4, reinterpret_cast<const uint8_t*>(pixels.data()));
}

uint32_t DrawAndRead(const std::shared_ptr<TTexture>& picture) {
  TRenderer* renderer = GetRenderer();
  uint32_t pixel = 0;
  if (!renderer->BeginDraw()) return pixel;
  if (renderer->Begin2d()) {
    picture->Draw(TDrawParams(TVec2(0, 0), 1.0f, 1.0f, kDrawByOrigin));
    renderer->End2d();
  }
  renderer->EndDraw();
  GetGraphicsDevice()->ReadBackBuffer(3, 3, 1, 1, &pixel, 1);
  return pixel;
}

TEST_F(EngineTest, PicturesLoadAcrossADeviceLossAndTheCursorIsTheBuiltInArrow) {
  const uint32_t colours[4] = {0xFFC80000, 0xFF00C800, 0xFF0000C8, 0xFFC8C800};
  std::vector<std::shared_ptr<TTexture>> pictures;
  bool managerOwned = false, loaderRunning = false, cursorLoaded = false, allLoaded = true;
  std::vector<uint32_t> drawn;
  Record().onInit = [&] {
    TPlatform* platform = TPlatform::GetInstance();
    managerOwned = platform->GetAssetManager() && platform->GetAssetManager() == GetAssetManager();
    loaderRunning = GetLoader() && GetLoader()->IsRunning();
    platform->SetDisplayMode(800, 600, false, false, 0);
    for (int i = 0; i < 4; ++i) {
      TString name = TString::Format("user:pic%d.png", i);
      if (!SavePicture(name, colours[i])) return false;
      pictures.push_back(TTexture::Get(name));
    }
    // Loaded before the loss: its device texture goes with it and must come back.
    pictures[0]->EnsureLoaded();
    return pictures[0]->GetLoadState() == kAssetLoaded;
  };
  Record().onUpdate = [&](int n) {
    if (n == 1) GetPlatformData()->GetFramework().SimulateDeviceLoss();
  };
  Record().onRender = [&](int n) {
    if (n < 3) return;
    for (const std::shared_ptr<TTexture>& picture : pictures) {
      picture->EnsureLoaded();
      allLoaded = allLoaded && picture->GetLoadState() == kAssetLoaded;
    }
    for (const std::shared_ptr<TTexture>& picture : pictures) drawn.push_back(DrawAndRead(picture));
    std::shared_ptr<TTexture> cursor = TTexture::Find("__systemcursor__.png?alpha");
    cursorLoaded = cursor && cursor->GetLoadState() == kAssetLoaded && cursor->GetWidth() == 12;
    pictures.clear();
    TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(managerOwned);
  EXPECT_TRUE(loaderRunning) << "the facade starts the loader";
  EXPECT_TRUE(allLoaded);
  EXPECT_EQ(drawn, std::vector<uint32_t>(std::begin(colours), std::end(colours)));
  EXPECT_TRUE(cursorLoaded);
  EXPECT_EQ(Log().find("ERROR setting cursor"), std::string::npos) << Log();
  EXPECT_EQ(GetAssetManager(), nullptr) << "the manager goes with the platform object";
  EXPECT_EQ(GetLoader(), nullptr);
}

// Until the first frame has been shown the platform keeps the loader to the
// loads waited for: a picture queued at start-up waits through the first
// frame's update, one waited for loads at once, and the queue goes on at the
// second frame, the first having been shown.
TEST_F(EngineTest, UntilTheFirstFrameIsShownTheLoaderTakesOnlyTheLoadsWaitedFor) {
  std::shared_ptr<TTexture> queued, waited;
  std::vector<std::string> seen;
  auto note = [&](const std::string& when) {
    TLoader* loader = GetLoader();
    seen.push_back(when + (loader && loader->IsQueueHeld() ? " held" : " open") +
                   (queued->GetLoadState() == kAssetLoaded ? " loaded" : " waiting"));
  };
  bool waitedLoaded = false, queuedLoaded = false;
  Record().onInit = [&] {
    TPlatform::GetInstance()->SetDisplayMode(800, 600, false, false, 0);
    if (!SavePicture("user:queued.png", 0xFFC80000) || !SavePicture("user:waited.png", 0xFF00C800)) return false;
    queued = TTexture::Get("user:queued.png");  // queued, not waited for
    waited = TTexture::Get("user:waited.png");
    waited->EnsureLoaded();
    waitedLoaded = waited->GetLoadState() == kAssetLoaded;
    note("init");
    return true;
  };
  Record().onUpdate = [&](int n) {
    if (n == 1) note("update 1");
    if (n < 2) return;
    const bool held = GetLoader() && GetLoader()->IsQueueHeld();
    seen.push_back(std::string("update 2") + (held ? " held" : " open"));
    queued->EnsureLoaded();
    queuedLoaded = queued->GetLoadState() == kAssetLoaded;
    queued.reset();
    waited.reset();
    TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(waitedLoaded);
  EXPECT_EQ(seen, (std::vector<std::string>{"init held waiting", "update 1 held waiting", "update 2 open"}));
  EXPECT_TRUE(queuedLoaded);
}

// A job the loader's helpers can read ahead, its reading held at a gate
// when it has one.
class ReadAheadJob : public TAsset {
 public:
  ReadAheadJob(std::atomic<int>& started, std::atomic<int>& read, Gate* gate)
      : mStarted(started), mRead(read), mGate(gate) {}
  bool CanPrepare() const override { return true; }
  void Prepare() override {
    mStarted.fetch_add(1);
    if (mGate) mGate->Pass();
    mRead.fetch_add(1);
  }
  bool Load() override { return true; }

 private:
  std::atomic<int>& mStarted;
  std::atomic<int>& mRead;
  Gate* mGate;
};

// Runs once, at the first window event: SDL sends it while it makes the window.
int OnFirstWindowEvent(void* data, SDL_Event* event) {
  auto* action = static_cast<std::function<void()>*>(data);
  if (event->type == SDL_WINDOWEVENT && *action) std::exchange(*action, nullptr)();
  return 0;
}

// The loader's pause waits for the device: what was asked for before the
// first display mode is read while its window is made. Every helper holds a
// job when the mode is set; the job behind them starts once they end, inside
// the making of the window.
TEST_F(EngineTest, JobsAskedForBeforeTheFirstWindowAreReadWhileItIsMade) {
  std::atomic<int> started{0}, read{0};
  Gate gate;
  std::vector<std::shared_ptr<TAsset>> jobs;
  bool pausedInWindow = true, readInWindow = false;
  std::function<void()> inWindow = [&] {
    pausedInWindow = GetLoader()->IsPaused();
    gate.Open();
    readInWindow = WaitUntil([&] { return read.load() == static_cast<int>(jobs.size()); });
  };
  Record().onInit = [&] {
    const int helpers = static_cast<int>(GetLoader()->GetHelperCount());
    for (int i = 0; i <= helpers; ++i) {
      jobs.push_back(std::make_shared<ReadAheadJob>(started, read, i < helpers ? &gate : nullptr));
      jobs.back()->QueueLoad(false);
    }
    if (!WaitUntil([&] { return started.load() == helpers; })) return false;
    SDL_AddEventWatch(OnFirstWindowEvent, &inWindow);
    TPlatform::GetInstance()->SetDisplayMode(800, 600, false, false, 0);
    SDL_DelEventWatch(OnFirstWindowEvent, &inWindow);
    gate.Open();
    return true;
  };
  Record().onUpdate = [&](int n) {
    if (n < 2) return;
    for (const std::shared_ptr<TAsset>& job : jobs) job->WaitUntilLoaded();
    TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(inWindow, nullptr) << "no window event came while the window was made";
  EXPECT_FALSE(pausedInWindow);
  EXPECT_TRUE(readInWindow);
  for (const std::shared_ptr<TAsset>& job : jobs) EXPECT_EQ(job->GetLoadState(), kAssetLoaded);
}

}  // namespace
