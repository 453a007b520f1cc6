#pragma once
// The renderer on its device back end over an offscreen device, with a
// platform whose letterbox offset, view scale and pointer the test sets.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/render/effect.h"
#include "core/render/renderer.h"
#include "platform/dxtexturedata.h"
#include "platform/rendererimpl.h"
#include "support/pinlibraries.h"
#include "support/rendererframe.h"
#include "support/testsurface.h"
#include "system/gfx/device.h"
#include "system/gfx/gfxfixture.h"
#include "system/gfx/texture.h"
#include "system/gfx/window.h"

namespace rendertest {

class TestPlatform : public TRendererPlatform {
 public:
  sys::gfx::Device* GetDevice() override { return device; }
  bool HasGraphics() override { return true; }
  TPoint GetScreenOffset() override { return offset; }
  bool GetViewScale(float& s) override {
    s = scale;
    return hosted;
  }
  TPoint GetClientSize() override {
    return device ? TPoint(device->BackBufferWidth(), device->BackBufferHeight()) : TPoint();
  }
  TPoint GetMousePosition() override { return pointer; }
  void SetMousePosition(int x, int y) override { pointer = TPoint(x, y); }
  void OutOfVideoMemory() override { ++outOfMemory; }

  sys::gfx::Device* device = nullptr;
  TPoint offset;
  float scale = 1.0f;
  bool hosted = false;
  TPoint pointer;
  int outOfMemory = 0;
};

using gfxtest::Argb;
using gfxtest::Channel;
using gfxtest::Near;

class RenderTest : public gfxtest::GfxTest {
 protected:
  void SetUp() override { Open(64, 48); }
  void TearDown() override { Close(); }

  // A back buffer of bbWidth x bbHeight showing a game area of the screen
  // size (the back buffer's by default) at the letterbox offset.
  void Open(int bbWidth, int bbHeight, int screenWidth = 0, int screenHeight = 0, TPoint offset = TPoint()) {
    screenW = screenWidth ? screenWidth : bbWidth;
    screenH = screenHeight ? screenHeight : bbHeight;
    GfxTest::Open(bbWidth, bbHeight);
    ASSERT_NE(device, nullptr);
    // The driver's libraries stay loaded: the leak check cannot walk the
    // thread-local memory of a library that went.
    PinLoadedLibraries();
    ASSERT_EQ(device->EndScene(), sys::kDeviceOk);  // the renderer begins its own scenes
    params = sys::gfx::DeviceParams{bbWidth, bbHeight, 0, false};
    auto owned = std::make_unique<TestPlatform>();
    platform = owned.get();
    platform->device = device.get();
    platform->offset = offset;
    auto shared = std::make_shared<std::unique_ptr<TestPlatform>>(std::move(owned));
    SetRendererBackendFactory([this, shared] {
      auto made = std::make_unique<TRendererImpl>(std::move(*shared));
      impl = made.get();
      return made;
    });
    SetTextureDataFactory([] { return std::make_unique<TDxTextureData>(); });
    DestroyRenderer();
    renderer = GetRenderer();
    StartDevice();
    renderer->SetViewport(TRect(0, 0, screenW, screenH));
    renderer->PushClipRect(TRect(0, 0, screenW, screenH));
  }

  // What the platform does when a device is made or reset.
  void StartDevice() {
    TDxTextureData::ChooseFormats(device.get());
    impl->SetScreenSize(screenW, screenH);
    impl->OnDeviceEvent(2);
    impl->OnDeviceEvent(1);
    impl->OnDeviceEvent(0);
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", TString::Format("%d", screenW));
    renderer->SetOption("height", TString::Format("%d", screenH));
  }

  void Close() {
    DestroyRenderer();
    SetRendererBackendFactory(nullptr);
    SetTextureDataFactory(nullptr);
    GfxTest::Close();
  }

  // One frame: the back buffer cleared to the colour, a 2D block around the
  // drawing.
  template <typename Draw>
  void Frame(Draw draw, uint32_t clear = 0xFF000000) {
    DrawFrame(renderer, &*device, draw, clear);
  }

  TBasicEffect* Effect2d() { return static_cast<TBasicEffect*>(renderer->Get2dEffect().get()); }

  // An untextured quad in viewport pixels through the current effect.
  void Quad(float x0, float y0, float x1, float y1, uint32_t color, int blendMode = 0) {
    Effect2d()->SetTexture(nullptr);
    Effect2d()->SetBlendMode(blendMode);
    TLitVertex v[4];
    const float c[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    for (int i = 0; i < 4; ++i) {
      v[i].position = TVec3(c[i][0], c[i][1], 0.1f);
      v[i].color = TColor32(color);
      v[i].u = c[i][2];
      v[i].v = c[i][3];
    }
    renderer->DrawVertices(kTriangleFan, TVertexSet(v, 4));
  }

  sys::gfx::DeviceParams params;
  TestPlatform* platform = nullptr;
  TRendererImpl* impl = nullptr;
  TRenderer* renderer = nullptr;
  int screenW = 0, screenH = 0;
};

}  // namespace rendertest
