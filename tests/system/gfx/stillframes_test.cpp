// A frame that gives the back buffer what the shown one gave it is neither
// drawn nor shown again; every other frame is drawn as it would have been,
// held calls in their order with their own states, before whatever needs
// them.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <iterator>
#include <string>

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

  // What the window shows. (The offscreen window is single-buffered: what
  // was shown stays in it.)
  static uint32_t Shown(int x, int y) {
    uint32_t pixel = 0;
    OnWindow([&] { glReadPixels(x, 47 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel); });
    return pixel | 0xFF000000u;
  }

  // The window painted behind the device's back: a frame shown shows over it.
  static void Spoil() {
    OnWindow([] {
      glDisable(GL_SCISSOR_TEST);
      glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    });
  }

  // The window's own framebuffer bound while `work` runs (the device draws
  // into one of its own while it keeps still frames).
  template <typename Work>
  static void OnWindow(Work work) {
    GLint drawing = 0, reading = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    work();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawing));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(reading));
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
  device->ShowAgain();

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
  EXPECT_EQ(Counted(), Count(1, 1));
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

// The same frame on a window of another size is shown there, scaled, once;
// also when the window changes size within a frame. (The offscreen window's
// surface keeps its first size, 64 x 48: it shows the bottom left of a
// larger picture, here all of it red.)
TEST_F(StillFramesTest, AStillFrameIsShownAgainWhenTheWindowChangesSize) {
  const auto frameWithin = [&](int width, int height) {
    Clear(kBlack);
    SDL_SetWindowSize(window, width, height);
    DrawRect(0, 0, 32, 48, kRed);
    DrawRect(32, 0, 64, 48, kBlue);
    ASSERT_EQ(device->EndScene(), kDeviceOk);
    ASSERT_EQ(device->Present(), kDeviceOk);
    ASSERT_EQ(device->BeginScene(), kDeviceOk);
  };
  for (int i = 0; i < 3; ++i) Frame(kRed);
  Counted();
  Spoil();
  SDL_SetWindowSize(window, 128, 96);
  Frame(kRed);
  Frame(kRed);
  Frame(kRed);
  EXPECT_EQ(Counted(), Count(1, 2));
  EXPECT_TRUE(Near(Shown(16, 24), kRed)) << "the frame is shown, scaled";
  EXPECT_TRUE(Near(Shown(60, 4), kRed));

  // Back to the back buffer's size between a frame's clear and its present.
  Spoil();
  ASSERT_NO_FATAL_FAILURE(frameWithin(64, 48));
  for (int i = 0; i < 3; ++i) Frame(kRed);
  EXPECT_TRUE(Near(Shown(10, 10), kRed));
  EXPECT_TRUE(Near(Shown(50, 10), kBlue));
  // And to another size again, within a frame, from a picture the window
  // kept.
  device->ShowAgain();
  Frame(kRed);
  Frame(kRed);
  Spoil();
  ASSERT_NO_FATAL_FAILURE(frameWithin(160, 120));
  for (int i = 0; i < 3; ++i) Frame(kRed);
  EXPECT_TRUE(Near(Shown(16, 24), kRed));
  EXPECT_TRUE(Near(Shown(50, 10), kRed)) << "scaled, not as drawn for the smaller window";
}

// A scene of calls of every kind, some of them changing from frame to frame:
// rectangles moving, put in and taken out over a textured background, a
// texture rewritten, quads turning in perspective (one through the eye's
// plane), a lit quad, lines and points, scissored and viewport-bound draws,
// and depth-tested rectangles after a depth clear. Frames come in pairs:
// every second frame is the same as the one before.
class KeptPictureTest : public StillFramesTest, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr int kWidth = 320, kHeight = 240;

  void SetUp() override {
    // With a window of another size the device keeps the picture in a
    // framebuffer of its own; otherwise the single-buffered window keeps it.
    if (GetParam())
      Open(kWidth, kHeight, kWidth + 40, kHeight + 30);
    else
      Open(kWidth, kHeight);
    checker = Filled(4, 4, {kRed, kWhite, kRed, kWhite, kWhite, kBlue, kWhite, kBlue, kRed, kWhite, kRed, kWhite,
                            kWhite, kBlue, kWhite, kBlue});
    pulse = Filled(2, 2, std::vector<uint32_t>(4, kGreen));
    ASSERT_NE(checker, nullptr);
    ASSERT_NE(pulse, nullptr);
  }

  void DrawTextured(const std::shared_ptr<Texture>& texture, float l, float t, float r, float b, uint32_t color) {
    ASSERT_EQ(device->SetTexture(0, texture), kDeviceOk);
    DrawRect(l, t, r, b, color);
    ASSERT_EQ(device->SetTexture(0, nullptr), kDeviceOk);
  }

  void DrawLitQuad(const Matrix& world, float half, float z, uint32_t color) {
    ASSERT_EQ(device->SetTransform(Transform::World, world), kDeviceOk);
    const std::vector<LVertex> quad = {{-half, -half, z, color, 0, 0}, {half, -half, z, color, 1, 0},
                                       {half, half, z, color, 1, 1}, {-half, half, z, color, 0, 1}};
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::PositionColorTex), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(LVertex)), kDeviceOk);
  }

  static Matrix Perspective() {
    Matrix p = {};
    const float zn = 0.5f, zf = 20.0f;
    p.m[0][0] = 1.5f;
    p.m[1][1] = 2.0f;
    p.m[2][2] = zf / (zf - zn);
    p.m[2][3] = 1;
    p.m[3][2] = -zn * zf / (zf - zn);
    return p;
  }
  static Matrix Turned(float angle, float x, float y, float z) {
    Matrix m = Matrix::Identity();
    m.m[0][0] = std::cos(angle);
    m.m[0][2] = -std::sin(angle);
    m.m[2][0] = std::sin(angle);
    m.m[2][2] = std::cos(angle);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
  }

  void DrawScene(int frame) {
    const int t = frame / 2;
    // Between frames, as the loader or a script would: new pixels.
    if (frame == 0 || (frame % 2 == 0 && t % 5 == 4)) {
      const std::vector<uint32_t> pixels(4, Argb(255, uint32_t(t * 40) & 255, 255, uint32_t(t * 90) & 255));
      ASSERT_EQ(pulse->UpdateRect(0, 0, 2, 2, pixels.data(), 2), kDeviceOk);
    }
    Clear(kBlack);
    Plain();
    Sampler(SamplerState::MagFilter, uint32_t(Filter::Point));
    DrawTextured(checker, 0, 0, kWidth, kHeight, kWhite);
    Set(RenderState::AlphaBlendEnable, 1);
    Set(RenderState::SrcBlend, uint32_t(Blend::SrcAlpha));
    Set(RenderState::DestBlend, uint32_t(Blend::InvSrcAlpha));
    for (int i = 0; i < 10; ++i) {
      if ((t + i) % 13 == 0) continue;  // taken out now and then
      const int moved = i < 3 ? t : 0;  // the first three move
    const float x = float((i * 17 + moved * (2 + i)) % 140), y = float((i * 23 + moved) % 100);
      DrawRect(x, y, x + 12 + float(i), y + 9 + float(i % 4), Argb(96 + 15 * uint32_t(i), 255 - 20 * uint32_t(i), 40, 25 * uint32_t(i)));
    }
    DrawTextured(pulse, 140, 100, 156, 116, Argb(200, 255, 255, 255));
    Set(RenderState::AlphaBlendEnable, 0);

    // Perspective: one quad turning, one moving through the eye's plane.
    ASSERT_EQ(device->SetTransform(Transform::Projection, Perspective()), kDeviceOk);
    ASSERT_EQ(device->SetTransform(Transform::View, Matrix::Identity()), kDeviceOk);
    DrawLitQuad(Turned(0.3f * float(t / 4), -1.0f, 0.2f, 4.0f), 0.8f, 0.0f, kGreen);
    const float through = t >= 20 && t < 26 ? 1.5f - 0.5f * float(t - 20) : 1.5f;
    DrawLitQuad(Turned(0.2f, 1.0f, -0.3f, through), 0.6f, 0.0f, Argb(255, 200, 100, 255));
    // A strip on the floor from in front of the eye to behind it: what it
    // draws reaches the bottom edge, far from its vertices in front.
    ASSERT_EQ(device->SetTransform(Transform::World, Matrix::Identity()), kDeviceOk);
    const float floorX = t >= 30 ? 0.5f : 0.2f;
    const std::vector<LVertex> floor = {{floorX, -0.3f, 3.0f, kWhite, 0, 0},  {floorX + 0.1f, -0.3f, 3.0f, kWhite, 0, 0},
                                        {floorX + 0.1f, -0.3f, -2.0f, kWhite, 0, 0}, {floorX, -0.3f, -2.0f, kWhite, 0, 0}};
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::PositionColorTex), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, floor.data(), sizeof(LVertex)), kDeviceOk);
    // Lit, turning.
    Set(RenderState::Lighting, 1);
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0.3f * std::sin(float(t / 3)), 0, 1};
    ASSERT_EQ(device->SetLight(0, light), kDeviceOk);
    ASSERT_EQ(device->EnableLight(0, true), kDeviceOk);
    Material material;
    material.diffuse = {1, 0.6f, 0.3f, 1};
    ASSERT_EQ(device->SetMaterial(material), kDeviceOk);
    ASSERT_EQ(device->SetTransform(Transform::World, Turned(0.1f * float(t % 4), 1.6f, 1.0f, 5.0f)), kDeviceOk);
    const std::vector<NVertex> lit = {{-0.5f, 0.4f, 0, 0, 0, -1, 0, 0}, {0.5f, 0.4f, 0, 0, 0, -1, 1, 0},
                                      {0.5f, -0.4f, 0, 0, 0, -1, 1, 1}, {-0.5f, -0.4f, 0, 0, 0, -1, 0, 1}};
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::PositionNormalTex), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, lit.data(), sizeof(NVertex)), kDeviceOk);
    ASSERT_EQ(device->EnableLight(0, false), kDeviceOk);
    Set(RenderState::Lighting, 0);
    ASSERT_EQ(device->SetTransform(Transform::World, Matrix::Identity()), kDeviceOk);

    // Lines, smoothed every other time, and points.
    Set(RenderState::AntialiasedLineEnable, (t / 3) % 2);
    std::vector<TVertex> lines;
    for (int i = 0; i < 3; ++i) {
      const float y = float(10 + 30 * i + (t / 3 * (i + 1)) % 20);
      lines.push_back({5, y, 0.5f, 1, kWhite, 0, 0});
      lines.push_back({float(60 + 10 * i), y + float(t / 3 % 7), 0.5f, 1, kWhite, 0, 0});
    }
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::LineList, 3, lines.data(), sizeof(TVertex)), kDeviceOk);
    Set(RenderState::AntialiasedLineEnable, 0);
    std::vector<TVertex> points;
    for (int i = 0; i < 5; ++i) points.push_back({float(80 + 7 * i + t % 5), float(60 + (t * i) % 30), 0.5f, 1, kRed, 0, 0});
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::PointList, 5, points.data(), sizeof(TVertex)), kDeviceOk);

    // Scissored, then inside a smaller viewport with the pixel projection.
    Set(RenderState::ScissorTestEnable, 1);
    ASSERT_EQ(device->SetScissorRect(Rect{20 + t / 4 % 30, 70, 60 + t / 4 % 30, 100}), kDeviceOk);
    DrawRect(0, 60, kWidth, 110, Argb(255, 255, 255, 0));
    ASSERT_EQ(device->SetScissorRect(Rect{100, 60 + t / 3 % 20, 130, 90 + t / 3 % 20}), kDeviceOk);
    DrawRect(0, 60, kWidth, 110, Argb(255, 0, 255, 255));
    Set(RenderState::ScissorTestEnable, 0);
    ASSERT_EQ(device->SetViewport(Viewport{100, 10, 50, 40, 0.0f, 1.0f}), kDeviceOk);
    ASSERT_EQ(device->SetTransform(Transform::Projection, PixelProjection(50, 40)), kDeviceOk);
    const float vx = float((t / 2 * 3) % 40);
    const std::vector<LVertex> inViewport = {{vx, 5, 0.5f, kBlue, 0, 0},        {vx + 30, 5, 0.5f, kBlue, 0, 0},
                                             {vx + 30, 30, 0.5f, kBlue, 0, 0}, {vx, 30, 0.5f, kBlue, 0, 0}};
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::PositionColorTex), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, inViewport.data(), sizeof(LVertex)), kDeviceOk);
    ASSERT_EQ(device->SetViewport(Viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f}), kDeviceOk);

    // Depth: after a depth clear, the nearer of two rectangles wins, their
    // order turning now and then.
    ASSERT_EQ(device->Clear(kClearZBuffer, 0, 1.0f, 0), kDeviceOk);
    Set(RenderState::ZEnable, 1);
    Set(RenderState::ZWriteEnable, 1);
    const bool swapped = (t / 3) % 2 == 1;
    DrawRect(30, 20, 70, 50, kRed, swapped ? 0.3f : 0.6f);
    DrawRect(50, 30, 90, 60, kGreen, swapped ? 0.6f : 0.3f);
    Set(RenderState::ZEnable, 0);
    Set(RenderState::ZWriteEnable, 0);
  }

  void NextFrame() {
    ASSERT_EQ(device->EndScene(), kDeviceOk);
    ASSERT_EQ(device->Present(), kDeviceOk);
    ASSERT_EQ(device->BeginScene(), kDeviceOk);
  }

  // A loss and the reset after it, between frames.
  void LoseAndReset() {
    device->SimulateLoss();
    ASSERT_EQ(device->Reset(DeviceParams{kWidth, kHeight, 0, false}), kDeviceOk);
    ASSERT_EQ(device->BeginScene(), kDeviceOk);
  }

  std::shared_ptr<Texture> checker, pulse;
};

// The picture a frame leaves, drawn again only where it differs from the one
// before, is the picture drawing every call gives, frame by frame, across a
// loss of the device.
TEST_P(KeptPictureTest, FramesDrawnAgainInPartGiveThePictureDrawnWhole) {
  constexpr int kFrames = 80, kLossAt = 47;
  std::vector<std::vector<uint32_t>> whole;
  device->SetKeepStillFrames(false);
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame == kLossAt) LoseAndReset();
    ASSERT_NO_FATAL_FAILURE(DrawScene(frame));
    whole.push_back(BackBuffer());
    NextFrame();
  }
  device->SetKeepStillFrames(true);
  Counted();
  const uint64_t inPartBefore = device->FramesDrawnInPart();
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame == kLossAt) LoseAndReset();
    ASSERT_NO_FATAL_FAILURE(DrawScene(frame));
    NextFrame();
    const std::vector<uint32_t> kept = BackBuffer();
    for (size_t i = 0; i < kept.size(); ++i)
      ASSERT_EQ(kept[i], whole[size_t(frame)][i])
          << std::hex << "frame " << std::dec << frame << ", pixel (" << i % kWidth << ", " << i / kWidth << ")";
  }
  // Many frames differ a little from the one before: drawn in part; many
  // are the same: kept.
  EXPECT_GE(device->FramesDrawnInPart() - inPartBefore, uint64_t(kFrames / 5));
  EXPECT_GE(Counted().second, uint64_t(kFrames / 5));
}

INSTANTIATE_TEST_SUITE_P(Windows, KeptPictureTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "KeptByTheDevice" : "KeptByTheWindow");
});

}  // namespace
}  // namespace gfxtest
