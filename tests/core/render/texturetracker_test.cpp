/*
 * Touches textures through the tracker and checks the bytes it charges to the frame, at four bytes
 * per pixel of the device texture. With a capacity in the virtualvram setting, a texture is
 * charged when it comes in and not again while it stays; with a capacity of 0 every touch is
 * charged. BeginFrame starts a new count but keeps what is tracked. The tracker is shared by all
 * the tests here, so the fixture resets it before each one.
 */
#include <gtest/gtest.h>

#include "core/render/effect.h"
#include "core/render/texturetracker.h"
#include "core/settings/settings.h"
#include "renderfakes.h"

namespace {

using namespace renderfakes;

class TrackerTest : public ::testing::Test {
 protected:
  void SetUp() override { GetTextureTracker().Reset(); }
  void TearDown() override {
    SetConfig("virtualvram", "");
    GetTextureTracker().BeginFrame();
  }
  TTextureTracker& tracker = GetTextureTracker();
};

TEST_F(TrackerTest, WithoutCapacityEveryTouchCountsTheWholeTexture) {
  SetConfig("virtualvram", "0");
  SetRendererBackendFactory([] { return std::make_unique<FakeBackend>(); });
  // A renderer left from earlier must go first, so that GetRenderer builds one on the fake
  // backend.
  DestroyRenderer();
  TRenderer* renderer = GetRenderer();
  renderer->SetOption("initcache", "1");
  auto picture = Surface(256, 256);
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_TRUE(renderer->Begin2d());
  static_cast<TBasicEffect*>(renderer->Get2dEffect().get())->SetTexture(picture);
  std::vector<TLitVertex> quad = Quad();
  for (int batch = 0; batch < 3; ++batch) {
    renderer->DrawVertices(kTriangleFan, TVertexSet(quad.data(), 4));
    // Flushing after each draw keeps the three batches apart: 3 * 256 * 256 * 4 = 786432.
    renderer->GetDrawCache().Flush();
  }
  EXPECT_EQ(tracker.GetFrameBytes(), 786432);
  renderer->End2d();
  renderer->EndDraw();
  DestroyRenderer();
  SetRendererBackendFactory(nullptr);
}

TEST_F(TrackerTest, ATextureInMemoryCountsOncePerStay) {
  SetConfig("virtualvram", "1000000");
  auto picture = Surface(256, 256);
  tracker.BeginFrame();
  tracker.Touch(picture);
  tracker.Touch(picture);
  EXPECT_EQ(tracker.GetFrameBytes(), 262144);
  tracker.BeginFrame();
  tracker.Touch(picture);
  EXPECT_EQ(tracker.GetFrameBytes(), 0);
  // A new capacity forgets what was tracked.
  SetConfig("virtualvram", "2000000");
  tracker.BeginFrame();
  tracker.Touch(picture);
  EXPECT_EQ(tracker.GetFrameBytes(), 262144);
}

TEST_F(TrackerTest, PagesPaddedTexturesAndAnimationsCountTheirDeviceTexture) {
  SetConfig("virtualvram", "54525952");
  tracker.BeginFrame();
  auto page = Surface(1024, 1024);
  tracker.Touch(Proxy(page, 0, 0, 10, 10));
  tracker.Touch(Proxy(page, 10, 0, 10, 10));
  EXPECT_EQ(tracker.GetFrameBytes(), 4194304);
  auto padded = std::make_shared<FakeTexture>(Kind::Surface, 300, 200, 512, 256);
  tracker.Touch(padded);
  // The padded size counts, not the 300 x 200 picture: 512 * 256 * 4 = 524288.
  EXPECT_EQ(tracker.GetFrameBytes(), 4194304 + 524288);
  auto animated = std::make_shared<FakeTexture>(Kind::Animated, 10, 10);
  // The current frame lies on the page already in memory, so the animation adds nothing.
  animated->frame = Proxy(page, 20, 0, 10, 10);
  tracker.Touch(animated);
  EXPECT_EQ(tracker.GetFrameBytes(), 4194304 + 524288);
}

TEST_F(TrackerTest, TrackingKeepsNoTextureAlive) {
  SetConfig("virtualvram", "54525952");
  tracker.BeginFrame();
  auto picture = Surface(64, 64);
  std::weak_ptr<TTexture> watch = picture;
  tracker.Touch(picture);
  picture.reset();
  EXPECT_TRUE(watch.expired());
  // A new texture is a new entry, counted in full.
  auto next = Surface(64, 64);
  tracker.Touch(next);
  EXPECT_EQ(tracker.GetFrameBytes(), 2 * 64 * 64 * 4);
}

}  // namespace
