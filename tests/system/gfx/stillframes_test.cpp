// A frame that gives the back buffer what the shown one gave it is neither
// drawn nor shown again; every other frame is drawn as it would have been,
// held calls in their order with their own states, before whatever needs
// them.
#include <GL/gl.h>

#include <iterator>

#include "gfxfixture.h"

namespace gfxtest {
namespace {

class StillFramesTest : public GfxTest {
 protected:
  // One frame as a program makes it: its clear, its drawing, the present.
  void Frame(uint32_t left, uint32_t right = kBlue) {
    Clear(kBlack);
    DrawRect(0, 0, 32, 48, left);
    DrawRect(32, 0, 64, 48, right);
    ASSERT_EQ(device->EndScene(), kDeviceOk);
    ASSERT_EQ(device->Present(), kDeviceOk);
    ASSERT_EQ(device->BeginScene(), kDeviceOk);
  }

  // What the window shows. (The offscreen window is single-buffered, and of
  // the back buffer's size: frames are drawn into it.)
  static uint32_t Shown(int x, int y) {
    uint32_t pixel = 0;
    glReadPixels(x, 47 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
    return pixel | 0xFF000000u;
  }

  // The window painted behind the device's back: a frame drawn shows over it.
  static void Spoil() {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  // Frames shown and frames kept since the last call.
  std::pair<uint64_t, uint64_t> Counted() {
    std::pair<uint64_t, uint64_t> now{device->FramesShown(), device->StillFramesKept()};
    std::pair<uint64_t, uint64_t> since{now.first - mCounted.first, now.second - mCounted.second};
    mCounted = now;
    return since;
  }

  std::pair<uint64_t, uint64_t> mCounted;
};

using Count = std::pair<uint64_t, uint64_t>;

TEST_F(StillFramesTest, AStillFrameIsNeitherDrawnNorShownAgainAndAnyOtherIs) {
  Frame(kRed);
  Frame(kRed);  // the same again: still drawn, as nothing told it would be
  EXPECT_EQ(Counted(), Count(2, 0));
  Spoil();
  Frame(kRed);
  Frame(kRed);
  EXPECT_EQ(Counted(), Count(0, 2));
  EXPECT_EQ(Shown(10, 10), kWhite) << "the still frames did not reach the window";

  Frame(kGreen);
  EXPECT_EQ(Counted(), Count(1, 0));
  EXPECT_TRUE(Near(Shown(10, 10), kGreen));
  EXPECT_TRUE(Near(Shown(50, 10), kBlue));
  Frame(kGreen);
  Frame(kGreen);
  EXPECT_EQ(Counted(), Count(1, 1));

  // The window lost its picture: the same frame is shown again.
  Spoil();
  device->ShowAgain();
  Frame(kGreen);
  EXPECT_EQ(Counted(), Count(1, 0));
  EXPECT_TRUE(Near(Shown(10, 10), kGreen));

  // A state that changes what is drawn makes another frame.
  Frame(kGreen);
  Set(RenderState::ScissorTestEnable, 1);
  ASSERT_EQ(device->SetScissorRect(Rect{0, 0, 16, 48}), kDeviceOk);
  Frame(kGreen);
  EXPECT_EQ(Counted(), Count(2, 0));
  EXPECT_TRUE(Near(Shown(10, 10), kGreen));
  EXPECT_TRUE(Near(Shown(20, 10), kBlack)) << "outside the scissor now";

  // With keeping off, every frame is drawn and shown.
  device->SetKeepStillFrames(false);
  for (int i = 0; i < 3; ++i) Frame(kGreen);
  EXPECT_EQ(Counted(), Count(3, 0));
}

// Held calls reach the back buffer in their order, each with the states and
// texture pixels it was drawn with, before a read of the back buffer, a
// texture written or a render target; the frame is then shown.
TEST_F(StillFramesTest, HeldCallsAreDrawnAsGivenBeforeWhatNeedsThem) {
  Frame(kRed);
  Frame(kRed);
  Counted();

  // Read back: the held frame drawn, its second rectangle in a state of its own.
  Clear(kBlack);
  DrawRect(0, 0, 32, 48, kRed);
  Set(RenderState::ScissorTestEnable, 1);
  ASSERT_EQ(device->SetScissorRect(Rect{32, 0, 48, 48}), kDeviceOk);
  DrawRect(32, 0, 64, 48, kBlue);
  Set(RenderState::ScissorTestEnable, 0);
  EXPECT_EQ(Pixel(10, 10), kRed);
  EXPECT_EQ(Pixel(40, 10), kBlue);
  EXPECT_EQ(Pixel(56, 10), kBlack) << "the second rectangle kept its scissor";
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  ASSERT_EQ(device->Present(), kDeviceOk);
  ASSERT_EQ(device->BeginScene(), kDeviceOk);
  EXPECT_EQ(Counted(), Count(1, 0));

  // A texture written after a held draw used it: the draw shows the pixels it had.
  auto green = Filled(2, 2, std::vector<uint32_t>(4, kGreen));
  ASSERT_NE(green, nullptr);
  auto textured = [&] {
    Clear(kBlack);
    ASSERT_EQ(device->SetTexture(0, green), kDeviceOk);
    DrawRect(0, 0, 64, 48, kWhite);
    ASSERT_EQ(device->SetTexture(0, nullptr), kDeviceOk);
  };
  for (int i = 0; i < 2; ++i) {
    textured();
    ASSERT_EQ(device->EndScene(), kDeviceOk);
    ASSERT_EQ(device->Present(), kDeviceOk);
    ASSERT_EQ(device->BeginScene(), kDeviceOk);
  }
  textured();
  const std::vector<uint32_t> red(4, kRed);
  ASSERT_EQ(green->UpdateRect(0, 0, 2, 2, red.data(), 2), kDeviceOk);
  EXPECT_TRUE(Near(Pixel(10, 10), kGreen));
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  ASSERT_EQ(device->Present(), kDeviceOk);
  ASSERT_EQ(device->BeginScene(), kDeviceOk);
  EXPECT_EQ(Counted(), Count(3, 0));
  textured();
  EXPECT_TRUE(Near(Pixel(10, 10), kRed)) << "the same calls on other pixels make another frame";
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  ASSERT_EQ(device->Present(), kDeviceOk);
  ASSERT_EQ(device->BeginScene(), kDeviceOk);
  EXPECT_EQ(Counted(), Count(1, 0));

  // A frame that draws into a render target is always shown: what the target
  // holds is not written down. Frames the same but for what their target
  // holds, well past the point where holding would begin: each one shows.
  auto target = MakeTarget(8, 8);
  ASSERT_NE(target, nullptr);
  const uint32_t held[] = {kGreen, kGreen, kBlue, kGreen, Argb(255, 255, 255, 0), kBlue, kGreen, kWhite};
  for (uint32_t colour : held) {
    Clear(kBlack);
    DrawRect(0, 0, 64, 48, kRed);
    ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
    Clear(colour);
    ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
    ASSERT_EQ(device->SetTexture(0, target), kDeviceOk);
    DrawRect(0, 0, 16, 16, kWhite);
    ASSERT_EQ(device->SetTexture(0, nullptr), kDeviceOk);
    ASSERT_EQ(device->EndScene(), kDeviceOk);
    ASSERT_EQ(device->Present(), kDeviceOk);
    ASSERT_EQ(device->BeginScene(), kDeviceOk);
    EXPECT_TRUE(Near(Shown(4, 4), colour)) << std::hex << colour;
  }
  EXPECT_EQ(Counted(), Count(std::size(held), 0));
  EXPECT_TRUE(Near(Shown(30, 30), kRed));
}

// The same frame on a window of another size is shown there.
TEST_F(StillFramesTest, AStillFrameIsShownAgainWhenTheWindowChangesSize) {
  for (int i = 0; i < 3; ++i) Frame(kRed);
  Counted();
  SDL_SetWindowSize(window, 128, 96);
  Frame(kRed);
  Frame(kRed);
  Frame(kRed);
  EXPECT_EQ(Counted(), Count(2, 1));
}

}  // namespace
}  // namespace gfxtest
