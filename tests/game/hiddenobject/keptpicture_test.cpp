// The game on a device that keeps its picture, draws each frame again only
// where it changed and drops the frames that did not, shows the pictures the
// game drawn whole shows, frame by frame: the cave's first visit faded in
// and left alone with its fires and sparkles, an item found and flying into
// the bar, a loss of the device and its reset, and the visit left for the map
// (its fade and the screen change), against the same game on a device that
// draws every call.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/assets/assetmanager.h"
#include "core/particles/luaparticlesystem.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/script/windowscript.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/progress/playerprogress.h"
#include "hobot.h"
#include "locationtesting.h"
#include "platform/dxtexturedata.h"
#include "platform/rendererimpl.h"
#include "system/gfx/device.h"
#include "system/gfx/framedigest.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kCaveVisit1 = 2;
// What a frame showed when the device was lost.
constexpr uint64_t kLost = 1;

class KeptPicture : public LocationTest {
 protected:
  struct Run {
    std::vector<uint64_t> pictures;  // each frame's, as a digest
    uint64_t inPart = 0, kept = 0;
  };

  // The device lost and reset as the platform goes through it, frames
  // between.
  void LoseAndReset() {
    sys::gfx::Device* device = stack->device;
    TRendererImpl* impl = GetRendererImpl();
    ASSERT_NE(impl, nullptr);
    impl->OnDeviceEvent(4);
    stack->assets->ReleaseDeviceObjects();
    device->SimulateLoss();
    for (int n = 0; n < 3; ++n) stack->Frame(frameMs, 0xFF000000);
    ASSERT_EQ(device->Reset(sys::gfx::DeviceParams{kWidth, kHeight, 0, false}), sys::kDeviceOk);
    stack->assets->RaisePause();
    impl->OnDeviceEvent(1);
    TDxTextureData::ChooseFormats(device);
    stack->assets->RestoreDeviceObjects();
    impl->OnDeviceEvent(0);
    GetRenderer()->SetOption("initcache", "1");
  }

  // One game, its pictures taken as the window shows them.
  void Play(bool keep, Run& run) {
    sys::gfx::Device* device = stack->device;
    device->SetKeepStillFrames(keep);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    const auto take = [&] {
      if (device->ReadBackBuffer(0, 0, kWidth, kHeight, pixels.data(), kWidth) != sys::kDeviceOk) return kLost;
      return sys::gfx::DigestOf(pixels.data(), pixels.size() * sizeof pixels[0]).low;
    };
    // Drawing everything, the frame is taken before the present leaves the
    // back buffer undefined; keeping the picture, after it, from the picture
    // the device kept.
    stack->afterFrame = [&] {
      if (!keep) run.pictures.push_back(take());
      device->Present();
      if (keep) run.pictures.push_back(take());
      // Pictures arrive at the same frame in both games.
      stack->DrainLoader();
    };
    const uint64_t inPart = device->FramesDrawnInPart(), kept = device->StillFramesKept();
    stack->DrawEvery(1);
    stack->platform->GetRandom().Seed(20261216);
    NewGameAt(kCaveVisit1);
    // As it plays once its start dialog is read.
    GetPlayerProgress()->SetStartDialogPending(false);
    ASSERT_TRUE(stack->script->DoLuaString("dofile('scripts/hogame.lua')"));
    scene = GetHOLogic();
    ASSERT_NE(scene, nullptr) << stack->ReadLog();
    // The fires' generator is seeded afresh when the first fire is made.
    TLuaParticleSystem::GetSharedRandom().Seed(7);
    for (int n = 0; n < 400 && scene->GetState() != C_HOLogic::kStatePlaying; ++n) stack->Frame(frameMs, 0xFF000000);
    ASSERT_EQ(scene->GetState(), C_HOLogic::kStatePlaying);
    Frames(90);
    ASSERT_NE(scene, nullptr);
    // A click on the first item that shows: found and flying, or missed.
    TPoint at;
    for (int32_t i = 0; i < int32_t(scene->GetItemEntities().size()); ++i)
      if (HOBot::PointOf(*scene, i, at)) break;
    stack->ClickAt(at);
    Frames(60);
    ASSERT_NO_FATAL_FAILURE(LoseAndReset());
    Frames(60);
    ASSERT_TRUE(LeaveByMap());
    for (int n = 0; n < 60; ++n) stack->Frame(frameMs, 0xFF000000);
    stack->afterFrame = nullptr;
    run.inPart = device->FramesDrawnInPart() - inPart;
    run.kept = device->StillFramesKept() - kept;
  }
};

TEST_F(KeptPicture, TheGameShowsWhatItShowsDrawnWholeFrameByFrame) {
  Run whole, kept;
  ASSERT_NO_FATAL_FAILURE(Play(false, whole));
  // A new stack and a new player for the second game.
  TearDown();
  std::filesystem::remove_all(profiles.Path() / "user");
  SetUp();
  ASSERT_NO_FATAL_FAILURE(Play(true, kept));
  ASSERT_EQ(kept.pictures.size(), whole.pictures.size());
  const auto differs = std::mismatch(kept.pictures.begin(), kept.pictures.end(), whole.pictures.begin());
  EXPECT_EQ(differs.first, kept.pictures.end())
      << "frame " << differs.first - kept.pictures.begin() << " of " << kept.pictures.size() << " differs";
  EXPECT_EQ(std::count(whole.pictures.begin(), whole.pictures.end(), kLost), 3) << "the frames while lost";
  // What was compared: frames drawn in part and frames kept, most of them.
  EXPECT_GT(kept.inPart, kept.pictures.size() / 3);
  EXPECT_GT(kept.kept + kept.inPart, kept.pictures.size() / 2);
  EXPECT_EQ(whole.inPart + whole.kept, 0u);
}

}  // namespace
