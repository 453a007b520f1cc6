#pragma once
// A device on an offscreen SDL window, and helpers to draw and read pixels.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "system/gfx/device.h"
#include "system/gfx/texture.h"
#include "system/gfx/window.h"

namespace gfxtest {

using namespace sys;
using namespace sys::gfx;

struct TVertex {  // TransformedColorTex
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
struct LVertex {  // PositionColorTex
  float x, y, z;
  uint32_t color;
  float u, v;
};
struct NVertex {  // PositionNormalTex
  float x, y, z, nx, ny, nz, u, v;
};
static_assert(sizeof(TVertex) == 28 && sizeof(LVertex) == 24 && sizeof(NVertex) == 32);

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF,
                   kBlack = 0xFF000000;

inline int Channel(uint32_t color, int shift) { return int((color >> shift) & 0xFF); }

// Colours equal within a tolerance per channel; alpha compared unless told not to.
inline ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2, bool alpha = true) {
  for (int shift : {16, 8, 0, 24}) {
    if (shift == 24 && !alpha) continue;
    if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// Four corners of a pre-transformed rectangle in target pixels, as a fan.
inline std::vector<TVertex> Rect4(float l, float t, float r, float b, uint32_t color, float z = 0.5f) {
  return {{l, t, z, 1, color, 0, 0}, {r, t, z, 1, color, 1, 0}, {r, b, z, 1, color, 1, 1}, {l, b, z, 1, color, 0, 1}};
}

// The engine's pixel projection: left-handed off-centre orthographic with
// the half-pixel shift, so viewport pixel (x, y) lands on its centre.
inline Matrix PixelProjection(int width, int height, float zn = 0.0f, float zf = 1.0f) {
  float l = 0.5f, r = width + 0.5f, b = height + 0.5f, t = 0.5f;
  Matrix m = {};
  m.m[0][0] = 2 / (r - l);
  m.m[1][1] = 2 / (t - b);
  m.m[2][2] = 1 / (zf - zn);
  m.m[3][0] = (l + r) / (l - r);
  m.m[3][1] = (t + b) / (b - t);
  m.m[3][2] = zn / (zn - zf);
  m.m[3][3] = 1;
  return m;
}

class GfxTest : public ::testing::Test {
 protected:
  // SDL video and its OpenGL library stay loaded to the end of the process
  // (SDL would unload the library with the last window), so the driver's own
  // allocations can be told apart from ours in the sanitizer build.
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
  }

  void SetUp() override { Open(64, 48); }
  void TearDown() override { Close(); }

  void Open(int width, int height, int windowWidth = 0, int windowHeight = 0) {
    ASSERT_TRUE(SetWindowAttributes(0));
    window = SDL_CreateWindow("gfx", 0, 0, windowWidth ? windowWidth : width, windowHeight ? windowHeight : height,
                              WindowFlags());
    ASSERT_NE(window, nullptr) << SDL_GetError();
    DeviceError error = kErrFail;
    device = Device::Create(window, DeviceParams{width, height, 0, false}, &error);
    ASSERT_EQ(error, kDeviceOk);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->BeginScene(), kDeviceOk);
    Plain();
  }

  void Close() {
    device.reset();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
  }

  // Untextured, unblended, no depth, colour straight from the vertices.
  void Plain() {
    Set(RenderState::ZEnable, 0);
    Set(RenderState::ZWriteEnable, 0);
    Set(RenderState::CullMode, uint32_t(Cull::None));
    Set(RenderState::Lighting, 0);
    device->SetTexture(0, nullptr);
    Stage(TextureOp::Modulate, TextureOp::Modulate);
  }

  void Set(RenderState state, uint32_t value) { ASSERT_EQ(device->SetRenderState(state, value), kDeviceOk); }
  void Sampler(SamplerState state, uint32_t value, int sampler = 0) {
    ASSERT_EQ(device->SetSamplerState(sampler, state, value), kDeviceOk);
  }
  // Stage 0: colour = texture x vertex; alpha by the given operation on
  // (texture or factor, vertex).
  void Stage(TextureOp colorOp, TextureOp alphaOp, TextureArg alphaArg = TextureArg::Texture) {
    ASSERT_EQ(device->SetStageState(0, StageState::ColorOp, uint32_t(colorOp)), kDeviceOk);
    ASSERT_EQ(device->SetStageState(0, StageState::ColorArg1, uint32_t(TextureArg::Texture)), kDeviceOk);
    ASSERT_EQ(device->SetStageState(0, StageState::ColorArg2, uint32_t(TextureArg::Current)), kDeviceOk);
    ASSERT_EQ(device->SetStageState(0, StageState::AlphaOp, uint32_t(alphaOp)), kDeviceOk);
    ASSERT_EQ(device->SetStageState(0, StageState::AlphaArg1, uint32_t(alphaArg)), kDeviceOk);
    ASSERT_EQ(device->SetStageState(0, StageState::AlphaArg2, uint32_t(TextureArg::Current)), kDeviceOk);
  }

  void DrawRect(float l, float t, float r, float b, uint32_t color, float z = 0.5f) {
    std::vector<TVertex> v = Rect4(l, t, r, b, color, z);
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, v.data(), sizeof(TVertex)), kDeviceOk);
  }

  void Clear(uint32_t color) { ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, color, 1.0f, 0), kDeviceOk); }

  std::vector<uint32_t> BackBuffer() {
    int w = device->BackBufferWidth(), h = device->BackBufferHeight();
    std::vector<uint32_t> pixels(size_t(w) * h);
    EXPECT_EQ(device->ReadBackBuffer(0, 0, w, h, pixels.data(), w), kDeviceOk);
    return pixels;
  }
  uint32_t Pixel(int x, int y) { return BackBuffer()[size_t(y) * device->BackBufferWidth() + x]; }

  std::shared_ptr<Texture> MakeTexture(int w, int h, PixelFormat format = PixelFormat::A8R8G8B8, int levels = 1,
                                       uint32_t usage = 0, TexturePool pool = TexturePool::Managed) {
    DeviceError error = kErrFail;
    auto texture = device->CreateTexture(w, h, levels, usage, format, pool, &error);
    EXPECT_EQ(error, kDeviceOk);
    return texture;
  }
  std::shared_ptr<Texture> MakeTarget(int w, int h) {
    return MakeTexture(w, h, PixelFormat::A8R8G8B8, 1, kUsageRenderTarget, TexturePool::Default);
  }

  // A 32-bit texture filled from engine pixels.
  std::shared_ptr<Texture> Filled(int w, int h, const std::vector<uint32_t>& pixels,
                                  PixelFormat format = PixelFormat::A8R8G8B8, int levels = 1) {
    auto texture = MakeTexture(w, h, format, levels);
    if (!texture) return texture;
    LockedRect locked;
    EXPECT_EQ(texture->Lock(LockMode::WriteOnly, &locked), kDeviceOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) static_cast<uint32_t*>(locked.bits)[y * locked.pitch + x] = pixels[y * w + x];
    EXPECT_EQ(texture->Unlock(), kDeviceOk);
    return texture;
  }

  // Level 0 of a 32-bit texture as engine pixels.
  static std::vector<uint32_t> Read(Texture& texture) {
    LockedRect locked;
    std::vector<uint32_t> pixels;
    EXPECT_EQ(texture.Lock(LockMode::ReadOnly, &locked), kDeviceOk);
    if (!locked.bits) return pixels;
    for (int y = 0; y < texture.Height(); ++y)
      for (int x = 0; x < texture.Width(); ++x)
        pixels.push_back(static_cast<uint32_t*>(locked.bits)[y * locked.pitch + x]);
    EXPECT_EQ(texture.Unlock(), kDeviceOk);
    return pixels;
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<Device> device;
};

}  // namespace gfxtest
