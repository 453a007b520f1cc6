#pragma once
// The renderer on its device back end over an offscreen window of the
// given size, as the platform sets it up after making the device.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "core/render/renderer.h"
#include "platform/dxtexturedata.h"
#include "platform/rendererimpl.h"
#include "system/gfx/device.h"
#include "system/gfx/window.h"

class BenchPlatform : public TRendererPlatform {
 public:
  explicit BenchPlatform(sys::gfx::Device* device) : mDevice(device) {}
  sys::gfx::Device* GetDevice() override { return mDevice; }
  bool HasGraphics() override { return true; }

 private:
  sys::gfx::Device* mDevice;
};

// What the platform does once a device is made: the back end learns the
// screen size and goes through the device's creation and reset, then the
// renderer sizes its batcher and takes the screen as viewport and clip.
inline void StartRenderer(TRenderer* renderer, TRendererImpl* impl, sys::gfx::Device* device, int width, int height) {
  TDxTextureData::ChooseFormats(device);
  impl->SetScreenSize(width, height);
  impl->OnDeviceEvent(2);
  impl->OnDeviceEvent(1);
  impl->OnDeviceEvent(0);
  renderer->SetOption("initcache", "1");
  renderer->SetOption("width", TString::Format("%d", width));
  renderer->SetOption("height", TString::Format("%d", height));
  renderer->SetViewport(TRect(0, 0, width, height));
  renderer->PushClipRect(TRect(0, 0, width, height));
}

struct DeviceRig {
  DeviceRig(int width, int height) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    sys::gfx::SetWindowAttributes(0);
    window = SDL_CreateWindow("bench", 0, 0, width, height, sys::gfx::WindowFlags());
    sys::DeviceError error = sys::kErrFail;
    device = sys::gfx::Device::Create(window, sys::gfx::DeviceParams{width, height, 0, false}, &error);
    if (!device) return;
    // These benchmarks draw the same frame over and over to time the drawing:
    // the device would otherwise find it still and neither draw nor show it.
    device->SetKeepStillFrames(false);
    sys::gfx::Device* raw = device.get();
    SetRendererBackendFactory([raw] { return std::make_unique<TRendererImpl>(std::make_unique<BenchPlatform>(raw)); });
    SetTextureDataFactory([] { return std::make_unique<TDxTextureData>(); });
    DestroyRenderer();
    renderer = GetRenderer();
    impl = static_cast<TRendererImpl*>(renderer->GetBackend());
    StartRenderer(renderer, impl, raw, width, height);
  }
  ~DeviceRig() {
    DestroyRenderer();
    SetRendererBackendFactory(nullptr);
    SetTextureDataFactory(nullptr);
    device.reset();
    if (window) SDL_DestroyWindow(window);
  }
  DeviceRig(const DeviceRig&) = delete;
  DeviceRig& operator=(const DeviceRig&) = delete;

  SDL_Window* window = nullptr;
  std::unique_ptr<sys::gfx::Device> device;
  TRenderer* renderer = nullptr;
  TRendererImpl* impl = nullptr;
};

// Runs the benchmarks headless unless a video driver is named, then lets SDL go.
inline int RunHeadless(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
