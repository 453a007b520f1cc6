#pragma once
// The graphics device behind the app layer's device life cycle: made on the
// window the framework prepares, reset and destroyed when it says so. The
// device is reachable through GetGraphicsDevice while it lives.
#include <memory>

#include "system/app/devicehooks.h"
#include "system/gfx/device.h"

class TGfxDeviceHooks : public sys::app::DeviceHooks {
 public:
  TGfxDeviceHooks() = default;
  ~TGfxDeviceHooks() override;

  void PrepareWindow(const sys::app::DeviceSettings& settings) override;
  bool CreateDevice(SDL_Window* window, sys::app::DeviceSettings& settings) override;
  bool ResetDevice(const sys::app::DeviceSettings& settings) override;
  void DestroyDevice() override;
  bool IsDeviceLost() override;
  void Present(SDL_Window* window, const sys::app::PictureRect& picture) override;
  void PictureLost() override;

  sys::gfx::Device* GetDevice() const { return mDevice.get(); }

 private:
  std::unique_ptr<sys::gfx::Device> mDevice;
};

// The graphics device of the running program; null without one.
sys::gfx::Device* GetGraphicsDevice();
