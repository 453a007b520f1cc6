// Textures: formats, locks, sampling, mipmaps, render targets, the loader
// context, the cursor.
#include <cstring>
#include <thread>

#include "system/gfx/loadercontext.h"
#include "tests/system/gfx/gfxfixture.h"

namespace gfxtest {
namespace {

// One pixel of a format from 8-bit channels, as the format stores it.
uint32_t Encode(PixelFormat format, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  switch (format) {
    case PixelFormat::R8G8B8: return r << 16 | g << 8 | b;
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8: return a << 24 | r << 16 | g << 8 | b;
    case PixelFormat::R5G6B5: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    case PixelFormat::X1R5G5B5:
    case PixelFormat::A1R5G5B5: return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case PixelFormat::A4R4G4B4:
    case PixelFormat::X4R4G4B4: return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    case PixelFormat::A2B10G10R10: return (a >> 6) << 30 | (b << 2 | b >> 6) << 20 | (g << 2 | g >> 6) << 10 | (r << 2 | r >> 6);
    case PixelFormat::A2R10G10B10: return (a >> 6) << 30 | (r << 2 | r >> 6) << 20 | (g << 2 | g >> 6) << 10 | (b << 2 | b >> 6);
    case PixelFormat::A8B8G8R8:
    case PixelFormat::X8B8G8R8: return a << 24 | b << 16 | g << 8 | r;
    default: return 0;
  }
}

// The bits of a format that hold no colour and read back set.
uint32_t UnusedBits(PixelFormat format) {
  switch (format) {
    case PixelFormat::X8R8G8B8:
    case PixelFormat::X8B8G8R8: return 0xFF000000;
    case PixelFormat::X1R5G5B5: return 0x8000;
    case PixelFormat::X4R4G4B4: return 0xF000;
    default: return 0;
  }
}

bool HasAlpha(PixelFormat format) {
  switch (format) {
    case PixelFormat::A8R8G8B8:
    case PixelFormat::A1R5G5B5:
    case PixelFormat::A4R4G4B4:
    case PixelFormat::A2B10G10R10:
    case PixelFormat::A8B8G8R8:
    case PixelFormat::A2R10G10B10: return true;
    default: return false;
  }
}

void Put(void* bits, int index, int bytes, uint32_t value) {
  std::memcpy(static_cast<uint8_t*>(bits) + size_t(index) * bytes, &value, size_t(bytes));
}
uint32_t Get(const void* bits, int index, int bytes) {
  uint32_t value = 0;
  std::memcpy(&value, static_cast<const uint8_t*>(bits) + size_t(index) * bytes, size_t(bytes));
  return value;
}

// Every format a texture can be made in: written through a lock, read back
// through a lock, and drawn (colour and alpha) into a render target.
TEST_F(GfxTest, EachPixelFormatUploadsLocksAndDraws) {
  const PixelFormat formats[] = {PixelFormat::R8G8B8,      PixelFormat::A8R8G8B8, PixelFormat::X8R8G8B8,
                                 PixelFormat::R5G6B5,      PixelFormat::X1R5G5B5, PixelFormat::A1R5G5B5,
                                 PixelFormat::A4R4G4B4,    PixelFormat::X4R4G4B4, PixelFormat::A2B10G10R10,
                                 PixelFormat::A8B8G8R8,    PixelFormat::X8B8G8R8, PixelFormat::A2R10G10B10};
  // Four texels: red, green, blue (all opaque), white with alpha 0.
  const uint32_t colors[4][4] = {{255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 255}, {0, 255, 255, 255}};
  auto target = MakeTarget(8, 2);
  Stage(TextureOp::Modulate, TextureOp::SelectArg1, TextureArg::Texture);
  for (PixelFormat format : formats) {
    SCOPED_TRACE(::testing::Message() << "format " << int(format));
    int bytes = BytesPerPixel(format);
    ASSERT_GT(bytes, 0);
    auto texture = MakeTexture(4, 1, format);
    ASSERT_NE(texture, nullptr);
    LockedRect locked;
    ASSERT_EQ(texture->Lock(LockMode::WriteOnly, &locked), kDeviceOk);
    EXPECT_EQ(locked.pitch, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Get(locked.bits, i, bytes), 0u);  // write-only: nothing read
    for (int i = 0; i < 4; ++i) Put(locked.bits, i, bytes, Encode(format, colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    ASSERT_EQ(texture->Unlock(), kDeviceOk);

    ASSERT_EQ(texture->Lock(LockMode::ReadOnly, &locked), kDeviceOk);
    for (int i = 0; i < 4; ++i) {
      uint32_t written = Encode(format, colors[i][0], colors[i][1], colors[i][2], colors[i][3]);
      EXPECT_EQ(Get(locked.bits, i, bytes), (written & ~UnusedBits(format)) | UnusedBits(format)) << "texel " << i;
    }
    ASSERT_EQ(texture->Unlock(), kDeviceOk);

    ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
    Clear(0);
    ASSERT_EQ(device->SetTexture(0, texture), kDeviceOk);
    DrawRect(0, 0, 8, 2, kWhite);
    std::vector<uint32_t> drawn = Read(*target);
    for (int i = 0; i < 4; ++i) {  // pixel 2i + 1 samples texel i at its centre
      uint32_t alpha = HasAlpha(format) ? colors[i][0] : 255;
      EXPECT_EQ(drawn[size_t(i) * 2 + 1], Argb(alpha, colors[i][1], colors[i][2], colors[i][3])) << "texel " << i;
    }
  }
  EXPECT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
}

TEST_F(GfxTest, LockModesReadAndWriteAsAsked) {
  auto texture = Filled(2, 2, {kRed, kGreen, kBlue, kWhite});
  LockedRect locked;
  // Read-write: the current pixels out, the changes in.
  ASSERT_EQ(texture->Lock(LockMode::ReadWrite, &locked), kDeviceOk);
  auto* pixels = static_cast<uint32_t*>(locked.bits);
  EXPECT_EQ(pixels[0], kRed);
  EXPECT_EQ(pixels[locked.pitch + 1], kWhite);
  pixels[1] = kBlack;
  EXPECT_EQ(texture->Lock(LockMode::ReadOnly, &locked), kGfxInvalidCall);  // already locked
  ASSERT_EQ(texture->Unlock(), kDeviceOk);
  EXPECT_EQ(Read(*texture), (std::vector<uint32_t>{kRed, kBlack, kBlue, kWhite}));
  // Read-only: changes are not uploaded.
  ASSERT_EQ(texture->Lock(LockMode::ReadOnly, &locked), kDeviceOk);
  static_cast<uint32_t*>(locked.bits)[0] = kBlack;
  ASSERT_EQ(texture->Unlock(), kDeviceOk);
  EXPECT_EQ(Read(*texture)[0], kRed);
  // Misuse.
  EXPECT_EQ(texture->Unlock(), kGfxInvalidCall);
  EXPECT_EQ(texture->Lock(LockMode(3), &locked), kGfxInvalidCall);
  EXPECT_EQ(texture->Lock(LockMode::ReadOnly, nullptr), kGfxInvalidCall);
  EXPECT_EQ(texture->Lock(LockMode::ReadOnly, &locked, 1), kGfxInvalidCall);  // no faces

  // A memory-only texture locks in place and keeps its pixels.
  auto scratch = MakeTexture(3000, 100, PixelFormat::A8R8G8B8, 1, 0, TexturePool::Scratch);
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(scratch->Width(), 3000);
  ASSERT_EQ(scratch->Lock(LockMode::WriteOnly, &locked), kDeviceOk);
  EXPECT_EQ(locked.pitch, 3000);
  static_cast<uint32_t*>(locked.bits)[99 * 3000 + 2999] = kBlue;
  ASSERT_EQ(scratch->Unlock(), kDeviceOk);
  ASSERT_EQ(scratch->Lock(LockMode::ReadOnly, &locked), kDeviceOk);
  EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[99 * 3000 + 2999], kBlue);
  ASSERT_EQ(scratch->Unlock(), kDeviceOk);
  EXPECT_EQ(device->SetTexture(0, scratch), kGfxInvalidCall);  // cannot be drawn
}

TEST_F(GfxTest, CreationChecksItsArguments) {
  DeviceError error = kDeviceOk;
  auto make = [&](int w, int h, int levels, uint32_t usage, PixelFormat format, TexturePool pool) {
    error = kDeviceOk;
    return device->CreateTexture(w, h, levels, usage, format, pool, &error);
  };
  EXPECT_EQ(make(0, 4, 1, 0, PixelFormat::A8R8G8B8, TexturePool::Managed), nullptr);
  EXPECT_EQ(error, kGfxInvalidCall);
  EXPECT_EQ(make(device->Caps().maxTextureSize + 1, 4, 1, 0, PixelFormat::A8R8G8B8, TexturePool::Managed), nullptr);
  EXPECT_EQ(error, kGfxInvalidCall);
  EXPECT_EQ(make(4, 4, 1, kUsageRenderTarget, PixelFormat::A8R8G8B8, TexturePool::Managed), nullptr);
  EXPECT_EQ(error, kGfxInvalidCall);  // render targets live in the Default pool
  EXPECT_EQ(make(4, 4, 1, kUsageRenderTarget, PixelFormat::R5G6B5, TexturePool::Default), nullptr);
  EXPECT_EQ(error, kGfxNotAvailable);
  EXPECT_EQ(make(4, 4, 1, 0, PixelFormat::A8R3G3B2, TexturePool::Managed), nullptr);
  EXPECT_EQ(error, kGfxNotAvailable);
  EXPECT_EQ(make(4, 4, 1, 0x80, PixelFormat::A8R8G8B8, TexturePool::Managed), nullptr);
  EXPECT_EQ(error, kGfxInvalidCall);

  auto chain = make(300, 200, 0, kUsageAutoGenMipmap, PixelFormat::A8R8G8B8, TexturePool::Managed);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->LevelCount(), 9);  // 300 x 200 down to 1 x 1
  auto dynamic = make(4, 4, 1, kUsageDynamic, PixelFormat::X8R8G8B8, TexturePool::Default);
  ASSERT_NE(dynamic, nullptr);
  EXPECT_EQ(dynamic->Pool(), TexturePool::Default);
  EXPECT_EQ(dynamic->Usage(), uint32_t(kUsageDynamic));

  // No context of this device on the thread: refused rather than made in
  // some other context.
  std::thread([&] {
    DeviceError threadError = kDeviceOk;
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, PixelFormat::A8R8G8B8, TexturePool::Managed, &threadError), nullptr);
    EXPECT_EQ(threadError, kGfxInvalidCall);
  }).join();
}

// An opaque texture samples alpha 1 even when its stored alpha bits are 0.
TEST_F(GfxTest, OpaqueFormatsSampleOpaque) {
  auto target = MakeTarget(4, 4);
  auto opaque = Filled(1, 1, {Argb(0, 10, 20, 30)}, PixelFormat::X8R8G8B8);
  ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
  Clear(0);
  Stage(TextureOp::Modulate, TextureOp::SelectArg1, TextureArg::Texture);
  ASSERT_EQ(device->SetTexture(0, opaque), kDeviceOk);
  DrawRect(0, 0, 4, 4, kWhite);
  EXPECT_EQ(Read(*target)[5], Argb(255, 10, 20, 30));
  EXPECT_EQ(Read(*opaque)[0], Argb(255, 10, 20, 30));
}

TEST_F(GfxTest, SamplerAddressAndFilterModes) {
  // Two texels, red then green, on a quad twice as wide as one repeat: u runs 0..2.
  auto texture = Filled(2, 1, {kRed, kGreen});
  ASSERT_EQ(device->SetTexture(0, texture), kDeviceOk);
  auto drawWide = [&] {
    std::vector<TVertex> v = {{0, 0, 0.5f, 1, kWhite, 0, 0}, {16, 0, 0.5f, 1, kWhite, 2, 0},
                              {16, 4, 0.5f, 1, kWhite, 2, 1}, {0, 4, 0.5f, 1, kWhite, 0, 1}};
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, v.data(), sizeof(TVertex)), kDeviceOk);
  };
  struct Case {
    Address address;
    uint32_t quarters[4];
  };
  const Case cases[] = {
      {Address::Wrap, {kRed, kGreen, kRed, kGreen}},
      {Address::Mirror, {kRed, kGreen, kGreen, kRed}},
      {Address::Clamp, {kRed, kGreen, kGreen, kGreen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "address " << int(c.address));
    Sampler(SamplerState::AddressU, uint32_t(c.address));
    drawWide();
    for (int q = 0; q < 4; ++q) EXPECT_EQ(Pixel(q * 4 + 2, 2), c.quarters[q]) << "quarter " << q;
  }
  // Linear filtering blends neighbouring texels; point filtering does not.
  // The filter is the sampler's, not a leftover in the texture object: a
  // texture drawn linear once and point afterwards shows no blend.
  Sampler(SamplerState::AddressU, uint32_t(Address::Clamp));
  Sampler(SamplerState::MagFilter, uint32_t(Filter::Linear));
  drawWide();
  uint32_t blended = Pixel(4, 2);  // between the two texels
  EXPECT_GT(Channel(blended, 16), 40);
  EXPECT_GT(Channel(blended, 8), 40);
  auto other = Filled(1, 1, {kBlue});
  Sampler(SamplerState::MagFilter, uint32_t(Filter::Point));
  ASSERT_EQ(device->SetTexture(0, other), kDeviceOk);
  DrawRect(20, 0, 24, 4, kWhite);
  ASSERT_EQ(device->SetTexture(0, texture), kDeviceOk);
  drawWide();
  EXPECT_TRUE(Pixel(4, 2) == kRed || Pixel(4, 2) == kGreen);
}

TEST_F(GfxTest, MipmappedTexturesSampleTheirLevelsAndOneLevelTexturesNeverBlack) {
  std::vector<uint32_t> red(64 * 64, kRed);
  auto chain = Filled(64, 64, red, PixelFormat::A8R8G8B8, 0);
  auto single = Filled(64, 64, std::vector<uint32_t>(64 * 64, kGreen), PixelFormat::A8R8G8B8, 1);
  ASSERT_EQ(chain->LevelCount(), 7);
  ASSERT_EQ(single->LevelCount(), 1);
  Sampler(SamplerState::MinFilter, uint32_t(Filter::Linear));
  Sampler(SamplerState::MipFilter, uint32_t(Filter::Linear));
  Clear(kBlack);
  ASSERT_EQ(device->SetTexture(0, chain), kDeviceOk);
  DrawRect(0, 0, 4, 4, kWhite);  // 64 texels onto 4 pixels: a lower level
  ASSERT_EQ(device->SetTexture(0, single), kDeviceOk);
  DrawRect(8, 0, 12, 4, kWhite);
  EXPECT_TRUE(Near(Pixel(2, 2), kRed));
  EXPECT_TRUE(Near(Pixel(10, 2), kGreen));
}

TEST_F(GfxTest, RenderTargetsDrawRightWayUpAndReadBack) {
  auto target = MakeTarget(32, 16);
  ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
  EXPECT_EQ(device->GetRenderTarget(), target);
  Viewport v = device->GetViewport();
  EXPECT_EQ(v.width, 32);
  EXPECT_EQ(v.height, 16);
  Clear(kBlue);
  DrawRect(0, 0, 32, 4, kRed);  // the top four rows
  std::vector<uint32_t> pixels = Read(*target);
  EXPECT_EQ(pixels[0], kRed);
  EXPECT_EQ(pixels[3 * 32 + 31], kRed);
  EXPECT_EQ(pixels[4 * 32], kBlue);
  EXPECT_EQ(pixels[15 * 32 + 31], kBlue);

  // Writes through a render target's lock are dropped: it shows what was drawn.
  LockedRect locked;
  ASSERT_EQ(target->Lock(LockMode::ReadWrite, &locked), kDeviceOk);
  static_cast<uint32_t*>(locked.bits)[0] = kGreen;
  ASSERT_EQ(target->Unlock(), kDeviceOk);
  EXPECT_EQ(Read(*target)[0], kRed);

  // Drawn as a texture onto the back buffer, it is the right way up too.
  ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
  EXPECT_EQ(device->GetViewport().width, 64);
  Clear(kBlack);
  ASSERT_EQ(device->SetTexture(0, target), kDeviceOk);
  DrawRect(0, 0, 32, 16, kWhite);
  EXPECT_EQ(Pixel(5, 1), kRed);
  EXPECT_EQ(Pixel(5, 10), kBlue);

  // While it is the target, it is not sampled.
  ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
  DrawRect(0, 0, 32, 16, kWhite);
  EXPECT_EQ(Read(*target)[0], kWhite);

  EXPECT_EQ(device->SetRenderTarget(Filled(1, 1, {kRed})), kGfxInvalidCall);  // not a render target
}

TEST_F(GfxTest, RenderTargetHasItsOwnDepthBuffer) {
  // The back buffer's depth is 0: nothing at 0.5 can pass there.
  ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, kBlack, 0.0f, 0), kDeviceOk);
  Set(RenderState::ZEnable, 1);
  Set(RenderState::ZWriteEnable, 1);
  Set(RenderState::ZFunc, uint32_t(Compare::LessEqual));
  auto target = MakeTarget(16, 16);
  ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
  ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, kBlack, 1.0f, 0), kDeviceOk);
  DrawRect(0, 0, 16, 16, kRed, 0.5f);
  DrawRect(0, 0, 16, 16, kGreen, 0.7f);  // behind the red
  EXPECT_EQ(Read(*target)[8 * 16 + 8], kRed);
  ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
  DrawRect(0, 0, 16, 16, kRed, 0.5f);
  EXPECT_EQ(Pixel(8, 8), kBlack);  // the back buffer's depth was kept
}

TEST_F(GfxTest, MipmappedRenderTargetRegeneratesItsLevelsWhenLeft) {
  DeviceError error = kErrFail;
  auto target = device->CreateTexture(32, 32, 0, kUsageRenderTarget | kUsageAutoGenMipmap, PixelFormat::A8R8G8B8,
                                      TexturePool::Default, &error);
  ASSERT_EQ(error, kDeviceOk);
  ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
  Clear(kGreen);
  ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
  Clear(kBlack);
  Sampler(SamplerState::MinFilter, uint32_t(Filter::Linear));
  Sampler(SamplerState::MipFilter, uint32_t(Filter::Point));
  ASSERT_EQ(device->SetTexture(0, target), kDeviceOk);
  DrawRect(0, 0, 2, 2, kWhite);  // 32 texels onto 2 pixels: level 4
  EXPECT_TRUE(Near(Pixel(1, 1), kGreen));
}

TEST_F(GfxTest, CubeTextureFacesLockSeparately) {
  DeviceError error = kErrFail;
  auto cube = device->CreateCubeTexture(8, 1, 0, PixelFormat::A8R8G8B8, TexturePool::Managed, &error);
  ASSERT_EQ(error, kDeviceOk);
  EXPECT_TRUE(cube->IsCube());
  LockedRect locked;
  for (int face = 0; face < 6; ++face) {
    ASSERT_EQ(cube->Lock(LockMode::WriteOnly, &locked, face), kDeviceOk);
    for (int i = 0; i < 64; ++i) static_cast<uint32_t*>(locked.bits)[i] = Argb(255, face * 40, 0, 0);
    ASSERT_EQ(cube->Unlock(), kDeviceOk);
  }
  for (int face = 0; face < 6; ++face) {
    ASSERT_EQ(cube->Lock(LockMode::ReadOnly, &locked, face), kDeviceOk);
    EXPECT_EQ(static_cast<uint32_t*>(locked.bits)[63], Argb(255, face * 40, 0, 0));
    ASSERT_EQ(cube->Unlock(), kDeviceOk);
  }
  EXPECT_EQ(cube->Lock(LockMode::ReadOnly, &locked, 6), kGfxInvalidCall);
  // Set on stage 0 it is not sampled by the fixed-function stage.
  ASSERT_EQ(device->SetTexture(0, cube), kDeviceOk);
  Clear(kBlack);
  DrawRect(0, 0, 4, 4, kBlue);
  EXPECT_EQ(Pixel(2, 2), kBlue);
}

// The loader thread makes and fills a texture in its own context; the main
// context draws it.
TEST_F(GfxTest, TextureMadeOnTheLoaderContextDrawsOnTheMainOne) {
  LoaderContext* loader = device->GetLoaderContext();
  ASSERT_NE(loader, nullptr);
  std::shared_ptr<Texture> made;
  std::shared_ptr<Texture> released = Filled(1, 1, {kWhite});
  std::thread([&] {
    ASSERT_EQ(loader->Bind(), kDeviceOk);
    DeviceError error = kErrFail;
    made = device->CreateTexture(4, 4, 1, 0, PixelFormat::A8R8G8B8, TexturePool::Managed, &error);
    ASSERT_EQ(error, kDeviceOk);
    LockedRect locked;
    ASSERT_EQ(made->Lock(LockMode::WriteOnly, &locked), kDeviceOk);
    for (int i = 0; i < 16; ++i) static_cast<uint32_t*>(locked.bits)[i] = i < 8 ? kRed : kGreen;
    ASSERT_EQ(made->Unlock(), kDeviceOk);
    released.reset();  // let go of a main-context texture here
    loader->Unbind();
  }).join();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(device->SetTexture(0, made), kDeviceOk);
  Clear(kBlack);
  DrawRect(0, 0, 8, 8, kWhite);
  EXPECT_EQ(Pixel(3, 1), kRed);
  EXPECT_EQ(Pixel(3, 6), kGreen);
  EXPECT_EQ(device->LoaderWritesOfDrawnTextures(), 0u) << "filled before any draw";

  // A texture the main context already drew, refilled by the loader, draws
  // its new pixels; the device counts the refill, which held frames cannot
  // see (the engine's loader never does it).
  std::thread([&] {
    ASSERT_EQ(loader->Bind(), kDeviceOk);
    LockedRect locked;
    ASSERT_EQ(made->Lock(LockMode::WriteOnly, &locked), kDeviceOk);
    for (int i = 0; i < 16; ++i) static_cast<uint32_t*>(locked.bits)[i] = kBlue;
    ASSERT_EQ(made->Unlock(), kDeviceOk);
    loader->Unbind();
  }).join();
  ASSERT_EQ(device->EndScene(), kDeviceOk);
  ASSERT_EQ(device->BeginScene(), kDeviceOk);
  DrawRect(0, 0, 8, 8, kWhite);
  EXPECT_EQ(Pixel(3, 1), kBlue);
  EXPECT_EQ(device->LoaderWritesOfDrawnTextures(), 1u);
}

TEST_F(GfxTest, TexturesOutliveTheirDevice) {
  auto texture = Filled(2, 2, {kRed, kRed, kRed, kRed});
  auto scratch = MakeTexture(2, 2, PixelFormat::A8R8G8B8, 1, 0, TexturePool::Scratch);
  device.reset();
  LockedRect locked;
  EXPECT_EQ(texture->Lock(LockMode::ReadOnly, &locked), kGfxInvalidCall);
  EXPECT_EQ(scratch->Lock(LockMode::ReadOnly, &locked), kDeviceOk);  // memory only
  EXPECT_EQ(scratch->Unlock(), kDeviceOk);
  texture.reset();  // no device left to tell: nothing happens
}

TEST_F(GfxTest, CursorPictureComesFromAnArgbTexture) {
  auto picture = Filled(2, 2, {kRed, kGreen, kBlue, kWhite});
  auto opaque = Filled(2, 2, {kRed, kGreen, kBlue, kWhite}, PixelFormat::X8R8G8B8);
  EXPECT_EQ(device->SetCursorProperties(0, 0, *opaque), kGfxInvalidCall);
  EXPECT_EQ(device->SetCursorProperties(2, 0, *picture), kGfxInvalidCall);  // hot spot outside
  // Whether the display has colour cursors is SDL's to say.
  SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Cursor* supported = SDL_CreateColorCursor(probe, 0, 0);
  SDL_FreeSurface(probe);
  EXPECT_FALSE(device->HasCursor());
  EXPECT_EQ(device->SetCursorProperties(1, 1, *picture), kDeviceOk);
  EXPECT_TRUE(device->HasCursor()) << "the picture is the device's, whether the display shows it or not";
  if (supported) {
    SDL_FreeCursor(supported);
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
  }
  EXPECT_FALSE(picture->IsLocked());
  device->ClearCursor();
  EXPECT_FALSE(device->HasCursor());
  EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
  device->ShowCursor(false);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  device->ShowCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
}  // namespace gfxtest
