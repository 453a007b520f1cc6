#pragma once
// The engine's drawing stack for tests, headless: a graphics device on an
// offscreen window (made as the platform makes it, so the loader thread gets
// the device's loader context), the renderer on its device back end, and the
// asset manager with its loader thread, over a fresh file layer. Pictures are
// put in the user-data folder and named "user:<name>".
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/assetmanager.h"
#include "core/files/filelayerfixture.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "platform/dxtexturedata.h"
#include "platform/gfxdevicehooks.h"
#include "platform/loaderbinding.h"
#include "platform/rendererimpl.h"
#include "support/pinlibraries.h"
#include "support/rendererframe.h"
#include "system/gfx/gfxfixture.h"
#include "system/gfx/device.h"
#include "system/gfx/window.h"

using gfxtest::Argb;
using gfxtest::Near;

class DeviceTest : public FileLayerTest {
 protected:
  static constexpr int kWidth = 64, kHeight = 48;

  // A test of another screen size sets these in its constructor.
  int screenWidth = kWidth, screenHeight = kHeight;

  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }

  void SetUp() override {
    FileLayerTest::SetUp();
    sys::app::DeviceSettings settings;
    settings.width = screenWidth;
    settings.height = screenHeight;
    mHooks.PrepareWindow(settings);
    mWindow = SDL_CreateWindow("devicetest", 0, 0, screenWidth, screenHeight,
                               sys::gfx::WindowFlags() | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    manager = std::make_unique<TAssetManager>();
    RegisterTextureAssetKinds();
    InstallLoaderContextBinding();
    manager->UpdateLoader();
    ASSERT_TRUE(mHooks.CreateDevice(mWindow, settings));
    device = mHooks.GetDevice();
    PinLoadedLibraries();
    InstallRendererFactories();
    DestroyRenderer();
    renderer = GetRenderer();
    impl = GetRendererImpl();
    ASSERT_NE(impl, nullptr);
    TDxTextureData::ChooseFormats(device);
    impl->SetScreenSize(screenWidth, screenHeight);
    impl->OnDeviceEvent(2);
    impl->OnDeviceEvent(1);
    impl->OnDeviceEvent(0);
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", TString::Format("%d", screenWidth));
    renderer->SetOption("height", TString::Format("%d", screenHeight));
    renderer->SetViewport(TRect(0, 0, screenWidth, screenHeight));
    renderer->PushClipRect(TRect(0, 0, screenWidth, screenHeight));
  }

  void TearDown() override {
    manager.reset();
    DestroyRenderer();
    mHooks.DestroyDevice();
    if (mWindow) SDL_DestroyWindow(mWindow);
    mWindow = nullptr;
    FileLayerTest::TearDown();
  }

  // A file in the user-data folder; its engine name.
  TString Put(const std::string& name, const std::string& bytes) {
    Write("user/" + name, bytes);
    return TString(("user:" + name).c_str());
  }

  // A device loss and the reset after it, as the platform goes through them.
  void LoseDevice() {
    impl->OnDeviceEvent(4);
    manager->ReleaseDeviceObjects();
    device->SimulateLoss();
  }
  void ResetDevice() {
    ASSERT_EQ(device->Reset(sys::gfx::DeviceParams{screenWidth, screenHeight, 0, true}), sys::kDeviceOk);
    manager->RaisePause();
    impl->OnDeviceEvent(1);
    TDxTextureData::ChooseFormats(device);
    manager->RestoreDeviceObjects();
    impl->OnDeviceEvent(0);
  }

  template <typename Draw>
  void Frame(Draw draw, uint32_t clear = 0xFF000000) {
    DrawFrame(renderer, device, draw, clear);
  }
  // The picture's top-left corner at (x, y), unscaled.
  static TDrawParams At(float x, float y) {
    TDrawParams params(TVec2(x, y), 1.0f, 1.0f, kDrawByOrigin);
    return params;
  }
  uint32_t Pixel(int x, int y) {
    uint32_t pixel = 0;
    EXPECT_EQ(device->ReadBackBuffer(x, y, 1, 1, &pixel, 1), sys::kDeviceOk);
    return pixel;
  }
  bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }

  std::unique_ptr<TAssetManager> manager;
  sys::gfx::Device* device = nullptr;
  TRenderer* renderer = nullptr;
  TRendererImpl* impl = nullptr;

 private:
  TGfxDeviceHooks mHooks;
  SDL_Window* mWindow = nullptr;
};
