#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/render/renderer.h"
#include "support/printers.h"
#include "support/tempdir.h"

namespace {

class Backend : public TRendererBackend {
 public:
  bool BeginDraw() override { return begins; }
  void EndDraw() override { calls.push_back("end"); }
  void ClearZBuffer(float) override { calls.push_back("clearz"); }
  void SetViewport(const TRect& rect) override {
    viewport = rect;
    calls.push_back("viewport");
  }
  TRect GetViewport() override { return viewport; }
  void SetScissorRect(const TRect& rect) override { scissors.push_back(rect); }
  void FillRect(const TRect& rect, const TColor&, const std::shared_ptr<TTexture>&) override { fills.push_back(rect); }
  void SetOption(const TString& key, const TString&) override { calls.push_back(std::string(key.View())); }

  bool begins = true;
  TRect viewport;
  std::vector<std::string> calls;
  std::vector<TRect> scissors;
  std::vector<TRect> fills;
};

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRendererBackendFactory([this] {
      auto made = std::make_unique<Backend>();
      backend = made.get();
      return made;
    });
    DestroyRenderer();
    renderer = GetRenderer();
  }
  void TearDown() override {
    DestroyRenderer();
    SetRendererBackendFactory(nullptr);
  }
  Backend* backend = nullptr;
  TRenderer* renderer = nullptr;
};

TEST_F(RendererTest, FrameHoldsTheMutexOnlyWhileItIsOpen) {
  EXPECT_TRUE(renderer->BeginDraw());
  EXPECT_TRUE(renderer->IsDrawing());
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 1);
  renderer->EndDraw();
  EXPECT_FALSE(renderer->IsDrawing());
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 0);

  backend->begins = false;
  EXPECT_FALSE(renderer->BeginDraw());
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 0);
  TempDir dir;
  InitLog((dir.Path() / "log").c_str());
  renderer->EndDraw();  // no frame open: logged, nothing released
  EXPECT_EQ(std::count(backend->calls.begin(), backend->calls.end(), "end"), 1);
  InitLog(nullptr);
}

TEST_F(RendererTest, ViewportStackKeepsItsTopAsTheCurrentViewport) {
  renderer->SetViewport(TRect(0, 0, 800, 600));
  renderer->PushViewport(TRect(10, 10, 20, 20));
  EXPECT_EQ(renderer->GetViewport(), TRect(10, 10, 20, 20));
  renderer->PushViewport(TRect(30, 30, 40, 40));
  renderer->PopViewport();
  EXPECT_EQ(renderer->GetViewport(), TRect(10, 10, 20, 20));
  renderer->PopViewport();
  EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, 800, 600));
  backend->calls.clear();
  renderer->PopViewport();  // one entry: nothing
  EXPECT_TRUE(backend->calls.empty());
  renderer->SetViewport(TRect(0, 0, 800, 600));  // unchanged still reaches the device
  EXPECT_EQ(backend->calls, std::vector<std::string>{"viewport"});
}

TEST_F(RendererTest, ClipStackNeverLosesItsLastEntry) {
  EXPECT_EQ(renderer->GetClipRect(), TRect());
  renderer->PushClipRect(TRect(0, 0, 800, 600));
  renderer->PushClipRect(TRect(5, 5, 10, 10));
  renderer->PopClipRect();
  renderer->PopClipRect();
  EXPECT_EQ(renderer->GetClipRect(), TRect(0, 0, 800, 600));
  EXPECT_EQ(backend->scissors, (std::vector<TRect>{TRect(0, 0, 800, 600), TRect(5, 5, 10, 10), TRect(0, 0, 800, 600)}));
}

TEST_F(RendererTest, FillRectClipsToViewportAndLogicalScreen) {
  renderer->SetOption("width", "800");
  renderer->SetOption("height", "600");
  EXPECT_EQ(backend->calls, (std::vector<std::string>{"width", "height"}));
  renderer->SetViewport(TRect(0, 0, 800, 600));
  renderer->FillRect(TRect(-10, -10, 50, 50), TColor());
  renderer->FillRect(TRect(900, 10, 950, 20), TColor());
  renderer->PushViewport(TRect(100, 100, 200, 200));
  renderer->FillRect(TRect(50, 50, 500, 500), TColor());
  EXPECT_EQ(backend->fills, (std::vector<TRect>{TRect(0, 0, 50, 50), TRect(150, 150, 200, 200)}));
}

}  // namespace
