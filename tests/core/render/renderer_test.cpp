/*
 * Drives a renderer against a recording back end and checks its bookkeeping: frame and block
 * state, the depth of its mutex, the viewport and clip stacks, fills, effects and frame
 * statistics. The tests call the renderer through the fixture's pointer, then read the counters
 * and lists the back end filled and the log lines caught by the fixture. Clearing beginSucceeds or
 * targetSucceeds on the back end makes the matching begin call fail, which is how the error paths
 * are reached. Blocks a test leaves open are closed when the fixture is torn down.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/render/effect.h"
#include "core/settings/settings.h"
#include "renderfakes.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "support/steppedtime.h"

namespace {

using namespace renderfakes;

class RendererTest : public FakeRendererTest {
 protected:
  // The count is fixed at four, so the quad must hold at least four vertices, in order around its
  // edge as a fan needs.
  void DrawQuad(const std::vector<TLitVertex>& quad) {
    renderer->DrawVertices(kTriangleFan, TVertexSet(quad.data(), 4));
  }
  // A member of the fixture, so it exists before SetUp makes the renderer and until after TearDown
  // has destroyed it.
  LogCapture log;
};

TEST_F(RendererTest, FrameHoldsTheMutexOnlyWhileItIsOpen) {
  EXPECT_TRUE(renderer->BeginDraw());
  EXPECT_TRUE(renderer->IsDrawing());
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 1);
  // A second BeginDraw must not take the mutex again.
  EXPECT_FALSE(renderer->BeginDraw());
  EXPECT_EQ(log.Count("ERROR: Calling BeginDraw inside a BeginDraw or BeginRenderTarget block!"), 1);
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 1);
  // The refused call is turned away before the back end hears of it, so the device saw one begin.
  EXPECT_EQ(backend->begins, 1);
  renderer->EndDraw();
  EXPECT_FALSE(renderer->IsDrawing());
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 0);

  // When the device refuses the frame, the renderer must give the mutex back itself, since no
  // EndDraw will match this call.
  backend->beginSucceeds = false;
  EXPECT_FALSE(renderer->BeginDraw());
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 0);
  renderer->EndDraw();  // no frame open: logged, nothing released
  // Still the single end from the first frame.
  EXPECT_EQ(backend->ends, 1);
  EXPECT_EQ(log.Count("ERROR: Calling EndDraw outside of a BeginDraw block!"), 1);
}

TEST_F(RendererTest, BlocksRefuseTheWrongStateWithTheirLines) {
  EXPECT_FALSE(renderer->Begin2d());
  EXPECT_EQ(log.Count("ERROR: Calling Begin2d outside of a BeginDraw or BeginRenderTarget block!"), 1);
  ASSERT_TRUE(renderer->BeginDraw());
  EXPECT_TRUE(renderer->Begin2d());
  EXPECT_FALSE(renderer->Begin2d());
  EXPECT_EQ(log.Count("Begin2d called when already in Begin2d state"), 1);
  // The two kinds of block exclude each other, and the message names the block that is open rather
  // than the one asked for.
  EXPECT_FALSE(renderer->Begin3d());
  EXPECT_EQ(log.Count("Begin3d called when already in Begin2d state"), 1);
  EXPECT_TRUE(renderer->Is2d());
  renderer->End2d();  // one End2d closes the block
  EXPECT_FALSE(renderer->Is2d());
  // The refused Begin2d calls above were not counted, so one End2d was enough and this one finds
  // nothing to close.
  renderer->End2d();
  EXPECT_EQ(log.Count("End2d called when not in Begin2d state"), 1);
  EXPECT_TRUE(renderer->Begin3d());
  EXPECT_FALSE(renderer->Begin2d());
  EXPECT_EQ(log.Count("Begin2d called when already in Begin3d state"), 1);
  // The frame is closed while the 3D block is still open, which sets up the late End3d.
  renderer->EndDraw();
  renderer->End3d();  // after the frame: logged, and the block still closes
  EXPECT_EQ(log.Count("Calling End3d after EndDraw or EndRenderTarget!"), 1);
  EXPECT_FALSE(renderer->Is3d());
}

TEST_F(RendererTest, RenderTargetBlocksDoNotNestWithFrames) {
  auto target = Surface(32, 16);
  ASSERT_TRUE(renderer->BeginDraw());
  EXPECT_FALSE(renderer->BeginRenderTarget(target));
  // The one hold left is the open frame's own; the refused target neither added to it nor released
  // it.
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 1);
  EXPECT_TRUE(backend->targets.empty());
  renderer->EndDraw();

  EXPECT_TRUE(renderer->BeginRenderTarget(target));
  EXPECT_TRUE(renderer->IsDrawing());
  // A render target block counts as drawing, yet not to the screen, so callers can tell the two
  // apart.
  EXPECT_FALSE(renderer->IsDrawingToScreen());
  EXPECT_FALSE(renderer->BeginDraw());
  renderer->EndRenderTarget();
  EXPECT_EQ(backend->targetEnds, 1);
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 0);

  // A target that cannot be begun still clears the depth of the current one.
  backend->targetSucceeds = false;
  // Compared as a difference, so clears made by the earlier steps do not matter.
  int clears = backend->clears;
  EXPECT_FALSE(renderer->BeginRenderTarget(target));
  EXPECT_EQ(backend->clears, clears + 1);
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 0);
}

TEST_F(RendererTest, ADraw2dScopeEndsOnlyWhatItBegan) {
  {
    // The destructor runs at the closing brace. If it called End2d without having begun the block,
    // the log line counted below would appear.
    TDraw2dScope scope;  // outside a frame: Begin2d fails
    EXPECT_FALSE(scope.IsOpen());
  }
  EXPECT_EQ(log.Count("End2d called when not in Begin2d state"), 0);
  ASSERT_TRUE(renderer->BeginDraw());
  {
    TDraw2dScope scope;
    EXPECT_TRUE(renderer->Is2d());
    scope.End();
    // With the destructor there are three chances to close the block, and just the first may reach
    // End2d.
    scope.End();
  }
  EXPECT_FALSE(renderer->Is2d());
  EXPECT_EQ(log.Count("End2d called when not in Begin2d state"), 0);
  renderer->EndDraw();
}

TEST_F(RendererTest, ViewportStackKeepsItsTopAsTheCurrentViewport) {
  // Sets the bottom entry of the stack in place; the pushes below go on top of it.
  renderer->SetViewport(TRect(0, 0, 800, 600));
  renderer->PushViewport(TRect(10, 10, 20, 20));
  EXPECT_EQ(renderer->GetViewport(), TRect(10, 10, 20, 20));
  renderer->PushViewport(TRect(30, 30, 40, 40));
  renderer->PopViewport();
  EXPECT_EQ(renderer->GetViewport(), TRect(10, 10, 20, 20));
  renderer->PopViewport();
  EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, 800, 600));
  int calls = backend->viewportCalls;
  renderer->PopViewport();  // one entry: nothing
  EXPECT_EQ(backend->viewportCalls, calls);

  // The same viewport does not break the batch but still reaches the device.
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_TRUE(renderer->Begin2d());
  // The batcher holds this quad back, so the back end has no draw until something breaks the
  // batch.
  DrawQuad(Quad());
  renderer->SetViewport(TRect(0, 0, 800, 600));
  EXPECT_EQ(backend->viewportCalls, calls + 1);
  EXPECT_TRUE(backend->draws.empty());
  renderer->SetViewport(TRect(0, 0, 400, 300));
  // A different viewport would move vertices already queued, so the waiting quad has to go out
  // before the change.
  EXPECT_EQ(backend->draws.size(), 1u);
  renderer->End2d();
  renderer->EndDraw();
}

TEST_F(RendererTest, ClipStackNeverLosesItsLastEntry) {
  // With nothing pushed yet, the clip rectangle reads as a default TRect.
  EXPECT_EQ(renderer->GetClipRect(), TRect());
  renderer->PushClipRect(TRect(0, 0, 800, 600));
  renderer->PushClipRect(TRect(5, 5, 10, 10));
  renderer->PopClipRect();
  renderer->PopClipRect();
  EXPECT_EQ(renderer->GetClipRect(), TRect(0, 0, 800, 600));
  // Two pushes and the first pop reach the device. The second pop finds one entry left and sends
  // nothing, so there is no fourth scissor.
  EXPECT_EQ(backend->scissors,
            (std::vector<TRect>{TRect(0, 0, 800, 600), TRect(5, 5, 10, 10), TRect(0, 0, 800, 600)}));
}

TEST_F(RendererTest, FillRectClipsToViewportAndLogicalScreen) {
  renderer->SetOption("width", "800");
  renderer->SetOption("height", "600");
  EXPECT_EQ(backend->options, (std::vector<std::string>{"width", "height"}));  // "initcache" stays here
  renderer->SetViewport(TRect(0, 0, 800, 600));
  // Cut at the left and top edges to (0, 0, 50, 50).
  renderer->FillRect(TRect(-10, -10, 50, 50), TColor());
  // Starts at x = 900, past the 800 wide screen, so nothing is left and the back end gets no fill.
  renderer->FillRect(TRect(900, 10, 950, 20), TColor());
  renderer->PushViewport(TRect(100, 100, 200, 200));
  // The rectangle is counted from the viewport's corner: (50, 50, 500, 500) moves by 100 to (150,
  // 150, 600, 600), then is cut to the viewport's right and bottom at 200.
  renderer->FillRect(TRect(50, 50, 500, 500), TColor());
  EXPECT_EQ(backend->fills, (std::vector<TRect>{TRect(0, 0, 50, 50), TRect(150, 150, 200, 200)}));
}

TEST_F(RendererTest, FillingARenderTargetTextureRestoresBothStacks) {
  renderer->SetViewport(TRect(0, 0, 800, 600));
  renderer->PushClipRect(TRect(0, 0, 800, 600));
  auto target = Surface(64, 32);
  // Makes IsRenderTarget answer true, so FillRect draws through a render target block instead of
  // writing pixels.
  target->renderTarget = true;
  renderer->SetOption("width", "800");
  renderer->SetOption("height", "600");
  renderer->FillRect(TRect(0, 0, 10, 10), TColor(1, 0, 0, 1), target);
  EXPECT_EQ(backend->targets.size(), 1u);
  EXPECT_EQ(backend->fills, std::vector<TRect>{TRect(0, 0, 10, 10)});
  // The failing path must undo its viewport and clip changes too, or later drawing would use the
  // target's rectangles.
  backend->targetSucceeds = false;
  renderer->FillRect(TRect(0, 0, 10, 10), TColor(1, 0, 0, 1), target);
  EXPECT_EQ(log.Count("Attempt to draw to a render target texture with FillRect, and BeginRenderTarget() failed"), 1);
  EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, 800, 600));
  EXPECT_EQ(renderer->GetClipRect(), TRect(0, 0, 800, 600));
  renderer->PopViewport();  // the screen's own entry is the only one left
  EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, 800, 600));

  // Any other texture gets the colour written into its pixels, unclipped here.
  auto picture = Surface(16, 16);
  renderer->FillRect(TRect(-4, 2, 40, 8), TColor(0, 1, 0, 1), picture);
  EXPECT_EQ(backend->fills.back(), TRect(-4, 2, 40, 8));
  EXPECT_EQ(backend->fillTextures.back(), picture);
}

TEST_F(RendererTest, SetEffectIsIgnoredInside2d) {
  auto other = T2dEffect::Create();
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_TRUE(renderer->Begin2d());
  renderer->SetEffect(other);
  // The call inside the 2D block left the renderer's own 2D effect in place; the 3D block below
  // accepts the same effect.
  EXPECT_EQ(renderer->GetData().GetEffect(), renderer->Get2dEffect());
  renderer->End2d();
  ASSERT_TRUE(renderer->Begin3d());
  renderer->SetEffect(other);
  EXPECT_EQ(renderer->GetData().GetEffect(), other);
  renderer->End3d();
  renderer->EndDraw();
}

TEST_F(RendererTest, StatisticsCountSixtyFramesAndTheOverlayShowsThem) {
  SteppedTime time(50000);
  renderer->SetOption("width", "800");
  renderer->SetOption("height", "600");
  renderer->SetViewport(TRect(0, 0, 800, 600));
  SetConfig("cheatmode", "1");
  // ToggleStats returns the state before the call: false here, true when it is switched off at the
  // end.
  EXPECT_FALSE(renderer->ToggleStats());  // now on
  for (int frame = 0; frame < 61; ++frame) {
    ASSERT_TRUE(renderer->BeginDraw());
    renderer->EndDraw();
    // Time moves after the frame is closed, so successive frames begin exactly 20 ms apart.
    time.Advance(20);
  }
  // Sixty frames over 59 steps of 20 ms, 1180 ms: 60000 / 1180 is about 50.85, shown as 50.8 in
  // the overlay.
  EXPECT_NEAR(renderer->GetFramesPerSecond(), 60000.0f / 1180.0f, 0.01f);
  EXPECT_EQ(renderer->GetLastFrameDuration(), 20u);
  std::string text(renderer->GetStatsText().View());
  EXPECT_EQ(text.substr(0, text.find("<br>")), "Skarnet Version 5.0.4.4 CHEAT");
  EXPECT_NE(text.find("50.8 FPS<tab pos='75'>20ms"), std::string::npos) << text;
  // The overlay's box is filled black, replacing what is there.
  EXPECT_EQ(backend->fills.back(), TRect(0, 0, 320, 64));
  EXPECT_TRUE(renderer->ToggleStats());
  // Puts the setting back by hand, since the fixture's teardown does not touch it.
  SetConfig("cheatmode", "0");
}

}  // namespace
