/*
 * Owns the graphics device and publishes it through a file-wide pointer for code that has no hooks
 * object. Creating, destroying and resetting go through mDevice, and the pointer is set only after
 * a successful creation and cleared before the device dies.
 */
#include "platform/gfxdevicehooks.h"

#include "core/base/log.h"
#include "platform/loaderbinding.h"
#include "system/gfx/window.h"

namespace {
sys::gfx::Device* gDevice = nullptr;

sys::gfx::DeviceParams ParamsOf(const sys::app::DeviceSettings& settings) {
  sys::gfx::DeviceParams params;
  params.backBufferWidth = settings.width;
  params.backBufferHeight = settings.height;
  params.multisample = settings.multisample;
  params.vsync = true;
  return params;
}
}  // namespace

sys::gfx::Device* GetGraphicsDevice() { return gDevice; }

TGfxDeviceHooks::~TGfxDeviceHooks() { DestroyDevice(); }

void TGfxDeviceHooks::PrepareWindow(const sys::app::DeviceSettings& settings) {
  if (!sys::gfx::SetWindowAttributes(settings.multisample))
    WriteLog("Warning: the window attributes for %d samples were refused", settings.multisample);
}

bool TGfxDeviceHooks::CreateDevice(SDL_Window* window, sys::app::DeviceSettings& settings) {
  TLoaderOffDevice loaderOff;
  // The old device goes first, so a failed creation leaves no device at all, not the previous one.
  DestroyDevice();
  sys::DeviceError error = sys::kDeviceOk;
  mDevice = sys::gfx::Device::Create(window, ParamsOf(settings), &error);
  if (!mDevice) {
    LogDxError(error, "platformdata", __LINE__);
    return false;
  }
  // Hands back the sample level the device really has, which may differ from the one asked for.
  settings.multisample = mDevice->MultisampleLevel();
  gDevice = mDevice.get();
  return true;
}

bool TGfxDeviceHooks::ResetDevice(const sys::app::DeviceSettings& settings) {
  if (!mDevice) return false;
  sys::gfx::DeviceParams params = ParamsOf(settings);
  // A reset keeps the level the device was made with, whatever the settings now say.
  params.multisample = mDevice->MultisampleLevel();
  sys::DeviceError error = mDevice->Reset(params);
  if (error != sys::kDeviceOk) {
    LogDxError(error, "platformdata", __LINE__);
    return false;
  }
  return true;
}

void TGfxDeviceHooks::DestroyDevice() {
  if (!mDevice) return;
  TLoaderOffDevice loaderOff;
  // Cleared before the reset, so GetGraphicsDevice cannot return a destroyed device.
  if (gDevice == mDevice.get()) gDevice = nullptr;
  mDevice.reset();
}

// Having no device does not count as a lost one.
bool TGfxDeviceHooks::IsDeviceLost() { return mDevice && mDevice->CheckState() != sys::kDeviceOk; }

void TGfxDeviceHooks::PictureLost() {
  if (mDevice) mDevice->ShowAgain();
}

void TGfxDeviceHooks::Present(SDL_Window*, const sys::app::PictureRect& picture) {
  if (!mDevice) return;
  const sys::gfx::Rect destination{picture.x, picture.y, picture.x + picture.width, picture.y + picture.height};
  sys::DeviceError error = mDevice->Present(&destination);
  // A lost device is left out of the log here; IsDeviceLost reports that state.
  if (error != sys::kDeviceOk && error != sys::kGfxDeviceLost) LogDxError(error, "platformdata", __LINE__);
}
