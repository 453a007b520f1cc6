// The back end's state shadowing, blend modes, alpha test, fill modes and
// device life cycle, on the offscreen device.
#include <cmath>

#include "core/assets/assetloaderlink.h"
#include "rendertestkit.h"
#include "support/logcapture.h"

namespace {

using namespace rendertest;
using sys::gfx::RenderState;

// Draws small frames and judges them in three ways: by the number of calls that reached the
// device, by the render states the device holds afterwards and by the pixels drawn. Frame wraps
// the drawing in a 2D block and Quad sends one coloured fan through the 2D effect. A count covers
// what happened since the last ResetDeviceCallCounts, so set-up drawing has to come before that
// call. The device events are sent by hand where a test needs a reset.
constexpr uint32_t kRed = 0xFFFF0000, kBlack = 0xFF000000;

// The fixture's SetUp opens a 64 x 48 back buffer; the rectangles, sample points and row stride
// used in these tests depend on that size.
class RendererStateTest : public RenderTest {};

TEST_F(RendererStateTest, RepeatedStatesDoNotReachTheDevice) {
  // This frame leaves its states in the shadow, so the same quad in the next frame costs one draw
  // and no state call.
  Frame([&] { Quad(0, 0, 10, 10, kRed); });
  impl->ResetDeviceCallCounts();
  Frame([&] { Quad(0, 0, 10, 10, kRed); });
  EXPECT_EQ(impl->GetDeviceCallCounts().StateCalls(), 0u);
  EXPECT_EQ(impl->GetDeviceCallCounts().draws, 1u);
  EXPECT_TRUE(Near(Pixel(5, 5), kRed));
}

TEST_F(RendererStateTest, AfterAResetTheFirstDrawSendsEveryStateAgain) {
  Frame([&] { Quad(0, 0, 10, 10, kRed); });
  // Events 1 and 0 come in the order StartDevice sends them. They must make the back end forget
  // its shadow; otherwise the next draw would skip states as already set.
  impl->OnDeviceEvent(1);
  impl->OnDeviceEvent(0);
  impl->ResetDeviceCallCounts();
  Frame([&] { Quad(0, 0, 10, 10, kRed); });
  const TDeviceCallCounts& first = impl->GetDeviceCallCounts();
  EXPECT_GE(first.renderStates, 12u);  // blend, alpha test, depth, cull, lighting, factor...
  EXPECT_GE(first.stageStates, 5u);
  EXPECT_GE(first.samplerStates, 5u);  // filter and address of sampler 0
  impl->ResetDeviceCallCounts();
  Frame([&] { Quad(0, 0, 10, 10, kRed); });
  EXPECT_EQ(impl->GetDeviceCallCounts().StateCalls(), 0u);
  EXPECT_TRUE(Near(Pixel(5, 5), kRed));
}

TEST_F(RendererStateTest, AlphaWriteAloneReappliesTheBlendFactors) {
  Frame([&] {
    Quad(0, 0, 10, 10, kRed, 5);
    // Flushing sends the first quad and its states before the counts go to zero; a quad still in
    // the draw cache could be counted with the second one.
    renderer->GetDrawCache().Flush();
    impl->ResetDeviceCallCounts();
    Effect2d()->SetAlphaWrite(false);
    Quad(0, 0, 10, 10, kRed, 5);
    renderer->GetDrawCache().Flush();
  });
  // The source and destination alpha factors, nothing else.
  EXPECT_EQ(impl->GetDeviceCallCounts().renderStates, 2u);
  EXPECT_EQ(impl->GetDeviceCallCounts().stageStates, 0u);
  // Zero and One give alpha = 0 * source + 1 * destination, so the stored alpha survives while
  // colour is still written.
  EXPECT_EQ(device->GetRenderState(RenderState::SrcBlendAlpha), uint32_t(sys::gfx::Blend::Zero));
  EXPECT_EQ(device->GetRenderState(RenderState::DestBlendAlpha), uint32_t(sys::gfx::Blend::One));
}

TEST_F(RendererStateTest, AnUnknownBlendModeSetsTheAlphaFactorsAndLogsOnlyWhenColourIsWritten) {
  LogCapture log;
  Frame([&] {
    Quad(0, 0, 10, 10, kRed, 6);  // with alpha write: SrcAlphaSat and DestAlpha
    Quad(0, 0, 10, 10, kRed, 7);
    // The same unknown mode twice in a row must give one message, not one per quad.
    Quad(0, 0, 10, 10, kRed, 7);
  });
  EXPECT_EQ(log.Count("Unknown blendMode 7"), 1);
  // The unknown mode is recorded as applied even though the device's colour factors were left
  // alone.
  EXPECT_EQ(impl->GetAppliedState().blendMode, 7);
  // The colour factors stay those of mode 6; the alpha factors follow alpha write.
  EXPECT_EQ(device->GetRenderState(RenderState::SrcBlend), uint32_t(sys::gfx::Blend::SrcAlpha));
  EXPECT_EQ(device->GetRenderState(RenderState::DestBlend), uint32_t(sys::gfx::Blend::InvSrcAlpha));
  EXPECT_EQ(device->GetRenderState(RenderState::SrcBlendAlpha), uint32_t(sys::gfx::Blend::One));
  EXPECT_EQ(device->GetRenderState(RenderState::DestBlendAlpha), uint32_t(sys::gfx::Blend::Zero));

  // Without colour write the mode does not matter: colour stays, nothing is logged.
  Frame([&] {
    Effect2d()->SetColorWrite(false);
    Quad(0, 0, 10, 10, kRed, 8);
  });
  EXPECT_EQ(log.Count("Unknown blendMode 8"), 0);
  // With colour write off the mask is made by blending: Zero for the source and One for the
  // destination keep the colour already there, so the red quad leaves the black of the clear.
  EXPECT_EQ(device->GetRenderState(RenderState::SrcBlend), uint32_t(sys::gfx::Blend::Zero));
  EXPECT_EQ(device->GetRenderState(RenderState::DestBlend), uint32_t(sys::gfx::Blend::One));
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(device->GetRenderState(RenderState::SeparateAlphaBlendEnable), 1u);
  EXPECT_TRUE(Near(Pixel(5, 5), kBlack, 1, false));
}

TEST_F(RendererStateTest, ARefusedStateWriteIsSentAgainNextTime) {
  LogCapture log;
  impl->ResetDeviceCallCounts();
  EXPECT_FALSE(impl->SetRenderStateCached(RenderState::AlphaRef, 300));  // out of range: refused
  EXPECT_FALSE(impl->SetRenderStateCached(RenderState::AlphaRef, 300));
  // Both refused writes reached the device. Had the first one stored 300 in the shadow, the second
  // would have passed for a repeat and the count would be 1. The accepted 7 below is sent once,
  // which makes 3.
  EXPECT_EQ(impl->GetDeviceCallCounts().renderStates, 2u);
  EXPECT_NE(log.Text().find("DX Error: "), std::string::npos);
  EXPECT_TRUE(impl->SetRenderStateCached(RenderState::AlphaRef, 7));
  EXPECT_TRUE(impl->SetRenderStateCached(RenderState::AlphaRef, 7));
  EXPECT_EQ(impl->GetDeviceCallCounts().renderStates, 3u);
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaRef), 7u);
}

// Destination (51, 102, 153), source (255, 128, 0) at alpha 128.
TEST_F(RendererStateTest, BlendModesMixKnownColours) {
  const float d[3] = {51, 102, 153}, s[3] = {255, 128, 0}, a = 128.0f / 255.0f;
  for (int mode = 0; mode <= 6; ++mode) {
    Frame([&] {
      // Painted again for each mode, because the quad of the mode before has changed these pixels.
      renderer->FillRect(TRect(0, 0, 64, 48), TColor(d[0] / 255, d[1] / 255, d[2] / 255, 1));
      Quad(0, 0, 32, 24, Argb(128, 255, 128, 0), mode);
    });
    float out[3];
    for (int c = 0; c < 3; ++c) {
      float sc = s[c] / 255, dc = d[c] / 255, r = 0;
      // Worked out per channel in the range 0 to 1. For red, modes 0 and 6 give 255 * 0.502 + 51 *
      // 0.498 = 153, mode 2 gives 128 + 51 = 179, mode 3 gives 51 * (1 - 1) = 0 and mode 4 gives
      // 51 * 1 = 51. Modes 1 and 5 take the source's 255 and ignore its alpha.
      switch (mode) {
        case 0:
        case 6: r = sc * a + dc * (1 - a); break;
        case 1:
        case 5: r = sc; break;
        case 2: r = std::min(sc * a + dc, 1.0f); break;
        case 3: r = dc * (1 - sc); break;
        case 4: r = dc * sc; break;
      }
      out[c] = r * 255;
    }
    uint32_t expected = Argb(255, uint32_t(std::lround(out[0])), uint32_t(std::lround(out[1])),
                             uint32_t(std::lround(out[2])));
    EXPECT_TRUE(Near(Pixel(10, 10), expected, 2, false)) << "mode " << mode;
    // This point lies outside the 32 x 24 quad and must keep the fill's colour.
    EXPECT_TRUE(Near(Pixel(40, 30), Argb(255, 51, 102, 153), 1, false)) << "mode " << mode;
  }
}

struct AlphaCase {
  int mode;
  bool colorWrite, alphaWrite;
  bool colorBlended;  // else the source colour, or the destination's when colour is off
  // Alpha expected in the target, from 0 to 255. Mode 6, for example, gives 128 + 64 * 64 / 255 =
  // 144; with alphaWrite off it is the destination's 64 in whatever mode.
  int alpha;
};

// In a render target, which keeps alpha: destination alpha 64, source 128.
TEST_F(RendererStateTest, AlphaIsWrittenByTheModeAndTheWriteSwitches) {
  const AlphaCase cases[] = {
      {0, true, true, true, 96},    // alpha blends like colour: .5 * .5 + .25 * .5
      {5, true, true, false, 128},  // replaced
      {5, true, false, false, 64},  // kept
      {6, true, true, true, 144},   // its own rule: a + d * d
      {6, true, false, true, 64},
      {1, false, true, false, 255},  // colour off; mode 1 makes alpha 1
      {0, false, false, false, 64},
  };
  auto target = TTestSurface::Make(8, 8, kTextureRenderTarget | kTextureAlpha);
  ASSERT_NE(target, nullptr);
  for (const AlphaCase& c : cases) {
    ASSERT_TRUE(renderer->BeginRenderTarget(target));
    ASSERT_TRUE(renderer->Begin2d());
    // The fill must store alpha 0.25, which is 64, so it comes before the write switches of the
    // case are set.
    renderer->FillRect(TRect(0, 0, 8, 8), TColor(0.2f, 0.4f, 0.6f, 0.25f));
    Effect2d()->SetColorWrite(c.colorWrite);
    Effect2d()->SetAlphaWrite(c.alphaWrite);
    Quad(0, 0, 8, 8, Argb(128, 255, 128, 0), c.mode);
    renderer->End2d();
    renderer->EndRenderTarget();
    // In rows of 8 pixels, index 9 is the pixel at (1, 1).
    uint32_t pixel = target->Pixels()[9];
    uint32_t destination = Argb(0, 51, 102, 153), source = Argb(0, 255, 128, 0);
    // Source over destination at alpha 128: red 128 + 25 = 153, green 64 + 51 = 115, blue 0 + 76 =
    // 76.
    uint32_t blended = Argb(0, 153, 115, 76);
    uint32_t colour = !c.colorWrite ? destination : c.colorBlended ? blended : source;
    EXPECT_TRUE(Near(pixel & 0xFFFFFF, colour, 2, false)) << "mode " << c.mode << " pixel 0x" << std::hex << pixel;
    EXPECT_NEAR(Channel(pixel, 24), c.alpha, 2) << "mode " << c.mode;
  }
}

TEST_F(RendererStateTest, AlphaTestRejectsOnlyAlphasBelowItsThreshold) {
  // Left texel transparent black, right texel opaque black, multiplied onto grey.
  auto picture = TTestSurface::Make(2, 1, kTextureAlpha, {0x00000000, 0xFF000000});
  ASSERT_NE(picture, nullptr);
  // The picture lands around (10, 5), so x = 15 samples its right texel and x = 4 its left one.
  TDrawParams params(TVec2(10, 5), 1.0f, 10.0f);
  for (int threshold : {1, 0}) {
    Frame([&] {
      renderer->FillRect(TRect(0, 0, 64, 48), TColor(0.5f, 0.5f, 0.5f, 1));
      Effect2d()->SetTextureFilter(0);
      // Mode 4 multiplies by the source colour, and both texels are black. A texel that is drawn
      // therefore turns the grey black, and grey that remains proves a rejection.
      Effect2d()->SetBlendMode(4);
      Effect2d()->SetAlphaTestThreshold(uint8_t(threshold));
      picture->Draw(params);
    });
    EXPECT_TRUE(Near(Pixel(15, 5), Argb(255, 0, 0, 0), 1, false));
    // At threshold 1 the left texel's alpha 0 is below it and the grey 128 stays. At threshold 0
    // no alpha can be below it, so the texel is drawn.
    uint32_t left = threshold ? Argb(255, 128, 128, 128) : Argb(255, 0, 0, 0);
    EXPECT_TRUE(Near(Pixel(4, 5), left, 1, false)) << "threshold " << threshold;
  }
}

TEST_F(RendererStateTest, WireframeShadeModesGoBackToSolidFill) {
  TMaterial glowing;
  glowing.diffuse = TColor(0, 0, 0, 1);  // lit vertices take their alpha from it
  glowing.emissive = TColor(0, 1, 0, 1);
  TVertex lit[4];
  const float c[4][2] = {{4, 4}, {28, 4}, {28, 28}, {4, 28}};
  for (int i = 0; i < 4; ++i) lit[i].position = TVec3(c[i][0], c[i][1], 0.1f);
  for (int mode : {0, int(kShadeWireframe)}) {
    Frame([&] {
      impl->SetShadeMode(mode);
      impl->SetMaterial(glowing);
      renderer->DrawVertices(kTriangleFan, TVertexSet(lit, 4));
      // Sends the fan on its own, so the plain quad that follows has to bring solid fill back.
      renderer->GetDrawCache().Flush();
      Quad(40, 4, 60, 28, kRed);
    });
    std::vector<uint32_t> pixels = BackBuffer();
    auto at = [&](int x, int y) { return pixels[size_t(y) * 64 + x]; };
    // The fan starts at (4, 4), so its inner edge runs along x = y to (28, 28); (22, 10) is clear
    // of that edge and of the outline.
    EXPECT_TRUE(Near(at(22, 10), 0xFF000000, 1, false)) << "mode " << mode;  // only the edges are drawn
    // The left edge lies exactly at x = 4, on the border between two pixel columns, so the line
    // may fall in column 3 or 4.
    EXPECT_TRUE(Near(at(3, 16), 0xFF00FF00, 1, false) || Near(at(4, 16), 0xFF00FF00, 1, false)) << "mode " << mode;
    EXPECT_EQ(device->GetRenderState(RenderState::FillMode), uint32_t(sys::gfx::Fill::Solid));
    EXPECT_TRUE(Near(at(50, 16), kRed, 1, false)) << "mode " << mode;
  }
}

TEST_F(RendererStateTest, ALostDeviceDrawsCorrectlyAgainAfterItsReset) {
  std::vector<uint32_t> blue(16, 0xFF0000FF);
  auto picture = TTestSurface::Make(4, 4, kTextureAlpha | kTextureKeepPixels, blue);
  ASSERT_NE(picture, nullptr);
  // The kept pixels are what the picture can be refilled from after the reset. The render target
  // has no such copy and is painted again further down.
  picture->GetTextureData()->KeptPixels() = blue;
  auto target = TTestSurface::Make(8, 8, kTextureRenderTarget | kTextureAlpha);
  TDrawParams draw(TVec2(16, 16), 1.0f, 4.0f);
  Frame([&] { picture->Draw(draw); });
  ASSERT_TRUE(Near(Pixel(16, 16), 0xFF0000FF, 1, false));

  LogCapture log;
  device->SimulateLoss();
  EXPECT_FALSE(renderer->BeginDraw());
  // A second failed attempt while the device is still lost must not log the loss again.
  EXPECT_FALSE(renderer->BeginDraw());
  EXPECT_EQ(log.Count("TRenderer::BeginDraw: D3DERR_DEVICELOST on BeginScene"), 1);
  EXPECT_FALSE(impl->IsDeviceReady());
  // A failed BeginDraw must give the renderer's mutex back, since no drawing follows that would
  // release it.
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 0);

  impl->OnDeviceEvent(4);
  EXPECT_TRUE(GetAssetLoaderLink().IsPaused());
  // Device objects go before Reset and return after it; Direct3D 9 refuses a reset while
  // default-pool resources are still alive.
  picture->ReleaseDeviceObjects();
  target->ReleaseDeviceObjects();
  ASSERT_EQ(device->Reset(params), sys::kDeviceOk);
  // Formats are chosen before the textures are restored, and the events follow in the same order
  // as in StartDevice.
  TDxTextureData::ChooseFormats(device.get());
  impl->OnDeviceEvent(1);
  EXPECT_FALSE(GetAssetLoaderLink().IsPaused());
  impl->OnDeviceEvent(0);
  EXPECT_TRUE(impl->IsDeviceReady());
  picture->RestoreDeviceObjects();
  target->RestoreDeviceObjects();
  renderer->SetOption("initcache", "1");

  renderer->FillRect(TRect(0, 0, 8, 8), TColor(1, 0, 0, 1), target);
  Frame([&] {
    picture->Draw(draw);
    renderer->FillRect(TRect(40, 0, 64, 8), TColor(0, 1, 0, 1));
  });
  EXPECT_TRUE(Near(Pixel(16, 16), 0xFF0000FF, 1, false));
  EXPECT_TRUE(Near(Pixel(30, 30), 0xFF000000, 1, false));
  EXPECT_TRUE(Near(Pixel(50, 4), 0xFF00FF00, 1, false));
  EXPECT_TRUE(Near(target->Pixels()[9], kRed));
}

TEST_F(RendererStateTest, TheNormalisationCubeMapPointsOutOfEachFace) {
  const std::shared_ptr<sys::gfx::Texture>& cube = impl->GetNormalizationCubeMap();
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(cube->IsCube());
  // A direction component from -1 to 1 is stored as 0 to 255, with 0 near 127. The faces go +X,
  // -X, +Y, -Y, +Z, -Z, so +X, which is (1, 0, 0), reads 255, 127, 127 and -X reads 0, 127, 127.
  const uint32_t centres[6] = {Argb(255, 255, 127, 127), Argb(255, 0, 127, 127), Argb(255, 127, 255, 127),
                               Argb(255, 127, 0, 127),   Argb(255, 127, 127, 255), Argb(255, 127, 127, 0)};
  for (int face = 0; face < 6; ++face) {
    sys::gfx::LockedRect locked;
    ASSERT_EQ(cube->Lock(sys::gfx::LockMode::ReadOnly, &locked, face), sys::kDeviceOk);
    // The index steps over uint32_t values, so pitch counts texels here, not bytes.
    uint32_t centre = static_cast<uint32_t*>(locked.bits)[64 * locked.pitch + 64];
    cube->Unlock();
    EXPECT_TRUE(Near(centre, centres[face], 2, false)) << "face " << face;
  }
}

}  // namespace
