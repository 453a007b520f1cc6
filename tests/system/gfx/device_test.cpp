// Device creation, frames, clearing, capture, loss and reset.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include "system/gfx/loadercontext.h"
#include "tests/system/gfx/gfxfixture.h"

namespace gfxtest {
namespace {

TEST_F(GfxTest, CreationReportsWhatTheEngineChecks) {
  const DeviceCaps& caps = device->Caps();
  EXPECT_EQ(caps.maxPrimitiveCount, 1048575u);
  EXPECT_GE(caps.maxTextureSize, 2048);
  EXPECT_GE(caps.maxTextureUnits, 4);
  EXPECT_TRUE(caps.alphaTestGreaterEqual && caps.dynamicTextures && caps.renderTargetTextures);
  EXPECT_FALSE(caps.pow2Textures || caps.squareTextures || caps.resourceStats);
  EXPECT_EQ(caps.pixelShaderVersion, 0xFFFF0200u);
  EXPECT_EQ(caps.vertexShaderVersion, 0xFFFE0200u);
  EXPECT_TRUE(caps.toonShading);
  EXPECT_FALSE(caps.renderer.empty() || caps.vendor.empty() || caps.version.empty());
  EXPECT_EQ(device->BackBufferFormat(), PixelFormat::X8R8G8B8);
  EXPECT_EQ(device->BackBufferWidth(), 64);
  EXPECT_EQ(device->BackBufferHeight(), 48);
  EXPECT_EQ(device->MultisampleLevel(), 0);
  EXPECT_NE(device->GetLoaderContext(), nullptr);
  EXPECT_EQ(device->CheckState(), kDeviceOk);

  device->SetTextureCapsForTests(true, true);
  EXPECT_TRUE(device->Caps().pow2Textures && device->Caps().squareTextures);

  // Texture formats: the 32-bit ones serve every use; what cannot be stored is refused.
  EXPECT_TRUE(device->CheckFormat(PixelFormat::A8R8G8B8, kQueryRenderTarget | kQueryBlending | kQueryWrapAndMip));
  EXPECT_TRUE(device->CheckFormat(PixelFormat::X8R8G8B8, kQueryRenderTarget));
  EXPECT_TRUE(device->CheckFormat(PixelFormat::R5G6B5, 0));
  EXPECT_FALSE(device->CheckFormat(PixelFormat::R5G6B5, kQueryRenderTarget));
  EXPECT_FALSE(device->CheckFormat(PixelFormat::A8R3G3B2, 0));
  EXPECT_FALSE(device->CheckFormat(PixelFormat::Unknown, 0));
}

TEST_F(GfxTest, UnavailableMultisampleLevelAndBadParametersFail) {
  // The window was made for no multisampling: a device asking for 4 samples
  // on it must fail, so the caller can try the next level down.
  DeviceError error = kDeviceOk;
  SDL_Window* other = SDL_CreateWindow("gfx", 0, 0, 16, 16, WindowFlags());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Device::Create(other, DeviceParams{16, 16, 4, false}, &error), nullptr);
  EXPECT_EQ(error, kGfxNotAvailable);
  EXPECT_EQ(Device::Create(other, DeviceParams{0, 16, 0, false}, &error), nullptr);
  EXPECT_EQ(error, kGfxInvalidCall);
  EXPECT_EQ(Device::Create(nullptr, DeviceParams{16, 16, 0, false}, &error), nullptr);
  EXPECT_EQ(error, kGfxInvalidCall);
  SDL_DestroyWindow(other);
  // The first device is untouched by the failures.
  Clear(kGreen);
  EXPECT_TRUE(Near(Pixel(5, 5), kGreen));
}

TEST_F(GfxTest, MultisampledWindowGivesAMultisampledDevice) {
  ASSERT_TRUE(SetWindowAttributes(4));
  SDL_Window* other = SDL_CreateWindow("gfx", 0, 0, 16, 16, WindowFlags());
  if (!other) GTEST_SKIP() << "no 4-sample window here: " << SDL_GetError();
  DeviceError error = kErrFail;
  auto multisampled = Device::Create(other, DeviceParams{16, 16, 4, false}, &error);
  ASSERT_EQ(error, kDeviceOk);
  EXPECT_EQ(multisampled->MultisampleLevel(), 4);
  // Another level needs a new window.
  EXPECT_EQ(multisampled->Reset(DeviceParams{16, 16, 0, false}), kGfxNotAvailable);
  ASSERT_EQ(multisampled->BeginScene(), kDeviceOk);
  ASSERT_EQ(multisampled->Clear(kClearTarget, kRed, 1, 0), kDeviceOk);
  uint32_t pixel = 0;
  ASSERT_EQ(multisampled->ReadBackBuffer(3, 3, 1, 1, &pixel, 1), kDeviceOk);
  EXPECT_TRUE(Near(pixel, kRed));
  multisampled.reset();
  SDL_DestroyWindow(other);
}

TEST_F(GfxTest, ScenesDoNotNestAndDrawingNeedsOne) {
  EXPECT_EQ(device->BeginScene(), kGfxInvalidCall);
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  EXPECT_EQ(device->EndScene(), kGfxInvalidCall);
  std::vector<TVertex> v = Rect4(0, 0, 8, 8, kRed);
  ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, v.data(), sizeof(TVertex)), kGfxInvalidCall);
  // Clearing needs no scene.
  EXPECT_EQ(device->Clear(kClearTarget, kBlue, 1, 0), kDeviceOk);
  EXPECT_TRUE(Near(Pixel(4, 4), kBlue));
}

TEST_F(GfxTest, ClearCoversTheWholeTargetWhateverTheScissorAndDepthWrite) {
  Clear(kBlack);
  // Leave scissoring on and depth writes off, as drawing may have.
  Set(RenderState::ScissorTestEnable, 1);
  ASSERT_EQ(device->SetScissorRect(Rect{10, 10, 20, 20}), kDeviceOk);
  Set(RenderState::ZEnable, 1);
  Set(RenderState::ZWriteEnable, 0);
  DrawRect(0, 0, 64, 48, kRed);
  EXPECT_TRUE(Near(Pixel(15, 15), kRed));
  EXPECT_TRUE(Near(Pixel(5, 5), kBlack));

  // Depth cleared to 0: with a less-or-equal test a quad at 0.5 stays out.
  ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, kGreen, 0.0f, 0), kDeviceOk);
  EXPECT_TRUE(Near(Pixel(5, 5), kGreen));
  EXPECT_TRUE(Near(Pixel(60, 40), kGreen));
  DrawRect(0, 0, 64, 48, kRed, 0.5f);
  EXPECT_TRUE(Near(Pixel(15, 15), kGreen));
  // Cleared back to 1, the same quad passes inside the scissor rectangle only.
  ASSERT_EQ(device->Clear(kClearZBuffer, 0, 1.0f, 0), kDeviceOk);
  DrawRect(0, 0, 64, 48, kRed, 0.5f);
  EXPECT_TRUE(Near(Pixel(15, 15), kRed));
  EXPECT_TRUE(Near(Pixel(25, 25), kGreen));

  EXPECT_EQ(device->Clear(0, 0, 1, 0), kGfxInvalidCall);
  EXPECT_EQ(device->Clear(8, 0, 1, 0), kGfxInvalidCall);
}

TEST_F(GfxTest, ReadBackBufferTakesRowsFromTheTopAtAnOffset) {
  Clear(kBlack);
  DrawRect(8, 4, 24, 6, kRed);    // two rows at the top of the area
  DrawRect(8, 10, 24, 12, kBlue); // two rows at its bottom
  std::vector<uint32_t> area(16 * 8, 0x12345678);
  ASSERT_EQ(device->ReadBackBuffer(8, 4, 16, 8, area.data(), 16), kDeviceOk);
  EXPECT_EQ(area[0], kRed);
  EXPECT_EQ(area[16 + 15], kRed);
  EXPECT_EQ(area[2 * 16], kBlack);
  EXPECT_EQ(area[6 * 16 + 3], kBlue);
  EXPECT_EQ(area[7 * 16 + 15], kBlue);

  // A pitch wider than the area, and an area reaching past the back buffer:
  // the outside reads zero, alpha inside is 255.
  std::vector<uint32_t> wide(20 * 4, 0x12345678);
  ASSERT_EQ(device->ReadBackBuffer(56, 3, 12, 4, wide.data(), 20), kDeviceOk);
  EXPECT_EQ(wide[0], kBlack);
  EXPECT_EQ(wide[7], kBlack);
  EXPECT_EQ(wide[8], 0u);      // x = 64 is outside
  EXPECT_EQ(wide[12], 0x12345678u);  // beyond the area, inside the pitch: untouched

  // The back buffer is read while a render target is the target.
  auto target = MakeTarget(8, 8);
  ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
  Clear(kGreen);
  uint32_t pixel = 0;
  ASSERT_EQ(device->ReadBackBuffer(8, 4, 1, 1, &pixel, 1), kDeviceOk);
  EXPECT_EQ(pixel, kRed);
  EXPECT_EQ(device->ReadBackBuffer(0, 0, 4, 1, nullptr, 4), kGfxInvalidCall);
  EXPECT_EQ(device->ReadBackBuffer(0, 0, 4, 1, &pixel, 2), kGfxInvalidCall);
}

TEST_F(GfxTest, LossAndResetRunTheReleaseAndRestorePathsAndDrawingStaysRight) {
  auto target = MakeTarget(8, 8);
  auto managed = Filled(1, 1, {kGreen});
  Set(RenderState::AlphaBlendEnable, 1);
  Set(RenderState::SrcBlend, uint32_t(Blend::Zero));
  Set(RenderState::DestBlend, uint32_t(Blend::One));  // would keep drawing invisible
  ASSERT_EQ(device->EndScene(), kDeviceOk);

  device->SimulateLoss();
  EXPECT_EQ(device->CheckState(), kGfxDeviceNotReset);
  EXPECT_EQ(device->BeginScene(), kGfxDeviceLost);
  EXPECT_EQ(device->Present(), kGfxDeviceLost);
  std::vector<TVertex> v = Rect4(0, 0, 8, 8, kRed);
  ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, v.data(), sizeof(TVertex)), kDeviceOk);

  // A Default-pool texture still alive keeps the device from resetting.
  EXPECT_EQ(device->Reset(DeviceParams{64, 48, 0, false}), kGfxInvalidCall);
  EXPECT_EQ(device->CheckState(), kGfxDeviceNotReset);
  target.reset();
  ASSERT_EQ(device->Reset(DeviceParams{64, 48, 0, false}), kDeviceOk);
  EXPECT_EQ(device->CheckState(), kDeviceOk);

  // Every state is back at its default (blending off), and the managed
  // texture survived.
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(device->GetTexture(0), nullptr);
  ASSERT_EQ(device->BeginScene(), kDeviceOk);
  Plain();
  Clear(kBlack);
  DrawRect(0, 0, 8, 8, kRed);
  EXPECT_EQ(Pixel(4, 4), kRed);
  ASSERT_EQ(device->SetTexture(0, managed), kDeviceOk);
  DrawRect(8, 0, 16, 8, kWhite);
  EXPECT_EQ(Pixel(12, 4), kGreen);
  ASSERT_EQ(device->Present(), kDeviceOk);

  // A reset to a new size takes effect (the window was resized by its owner).
  SDL_SetWindowSize(window, 32, 16);
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  ASSERT_EQ(device->Reset(DeviceParams{32, 16, 0, false}), kDeviceOk);
  EXPECT_EQ(device->BackBufferWidth(), 32);
  EXPECT_EQ(device->GetViewport().width, 32);
  EXPECT_EQ(device->Reset(DeviceParams{0, 16, 0, false}), kGfxInvalidCall);
}

// Full screen at desktop size: the window's drawable is larger than the back
// buffer, so drawing goes to a back-buffer framebuffer shown scaled.
TEST_F(GfxTest, BackBufferSmallerThanTheWindowIsShownScaled) {
  Close();
  Open(32, 24, 64, 48);
  Clear(kBlack);
  DrawRect(0, 0, 16, 24, kRed);  // left half
  EXPECT_EQ(Pixel(4, 4), kRed);
  EXPECT_EQ(Pixel(20, 4), kBlack);
  std::vector<uint32_t> all = BackBuffer();
  EXPECT_EQ(all.size(), 32u * 24u);
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  ASSERT_EQ(device->Present(), kDeviceOk);
  // The window itself now shows the picture at twice the size.
  // (The offscreen window is single-buffered: what was shown stays readable.)
  uint32_t shown[2] = {};
  GLint drawingTo = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &drawingTo);
  EXPECT_NE(drawingTo, 0);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(8, 24, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &shown[0]);
  glReadPixels(56, 24, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &shown[1]);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawingTo);
  EXPECT_TRUE(Near(shown[0], kRed, 2, false));
  EXPECT_TRUE(Near(shown[1], kBlack, 2, false));
}

// A window of another aspect: the back buffer is shown at the place given,
// scaled, and the rest of the window is black.
TEST_F(GfxTest, BackBufferIsShownWhereItFitsWithBlackBars) {
  Close();
  Open(32, 24, 80, 48);
  Clear(kGreen);
  DrawRect(0, 0, 16, 24, kRed);  // left half
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  const Rect fitted{8, 0, 72, 48};
  ASSERT_EQ(device->Present(&fitted), kDeviceOk);
  // (The offscreen window is single-buffered: what was shown stays readable.)
  struct Probe {
    const char* what;
    int x;
    uint32_t colour;
  } probes[] = {
      {"the left bar", 4, kBlack},  {"the picture's left half", 12, kRed},
      {"its right half", 60, kGreen}, {"the right bar", 76, kBlack},
  };
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  for (const Probe& probe : probes) {
    uint32_t shown = 0;
    glReadPixels(probe.x, 24, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &shown);
    EXPECT_TRUE(Near(shown, probe.colour, 2, false)) << probe.what;
  }
}

// The window resized while the device lives: the next frame is drawn off
// screen and shown scaled; back at the back buffer's size it goes straight
// to the window again.
TEST_F(GfxTest, FramesFollowTheWindowsSize) {
  auto drawingTo = [] {
    GLint framebuffer = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer;
  };
  EXPECT_EQ(drawingTo(), 0) << "the window has the back buffer's size";
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  ASSERT_EQ(device->Present(), kDeviceOk);

  // The program's frame starts with its clear, before the scene.
  SDL_SetWindowSize(window, 128, 96);
  Clear(kBlack);
  EXPECT_NE(drawingTo(), 0);
  ASSERT_EQ(device->BeginScene(), kDeviceOk);
  EXPECT_NE(drawingTo(), 0);
  DrawRect(0, 0, 64, 48, kRed);
  EXPECT_EQ(Pixel(63, 47), kRed);
  EXPECT_EQ(device->BackBufferWidth(), 64);
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  ASSERT_EQ(device->Present(), kDeviceOk);
  uint32_t shown = 0;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(2, 2, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &shown);
  EXPECT_TRUE(Near(shown, kRed, 2, false)) << "the frame reached the window";

  SDL_SetWindowSize(window, 64, 48);
  ASSERT_EQ(device->BeginScene(), kDeviceOk);
  EXPECT_EQ(drawingTo(), 0);
  Clear(kBlue);
  EXPECT_EQ(Pixel(10, 10), kBlue);
}

TEST_F(GfxTest, VideoMemoryExhaustionHasItsOwnCode) {
  device->SetVideoMemoryLimitForTests(64 * 64 * 4 + 100);
  auto first = MakeTexture(64, 64);
  ASSERT_NE(first, nullptr);
  DeviceError error = kDeviceOk;
  EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, PixelFormat::A8R8G8B8, TexturePool::Managed, &error), nullptr);
  EXPECT_EQ(error, kGfxOutOfVideoMemory);
  // Memory-only textures do not count; a released texture gives its memory back.
  EXPECT_NE(device->CreateTexture(64, 64, 1, 0, PixelFormat::A8R8G8B8, TexturePool::Scratch, &error), nullptr);
  first.reset();
  EXPECT_NE(MakeTexture(8, 8), nullptr);
}

}  // namespace
}  // namespace gfxtest
