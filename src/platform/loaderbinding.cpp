/*
 * Binds the graphics device's loader context around the loader thread's jobs, with a scope object
 * that pauses the loader while the device changes.
 */
#include "platform/loaderbinding.h"

#include "core/assets/assetloaderlink.h"
#include "core/base/log.h"
#include "platform/gfxdevicehooks.h"
#include "system/gfx/device.h"
#include "system/gfx/loadercontext.h"

void TLoaderContextBinding::BeforeJob() {
  if (mBound) return;
  sys::gfx::Device* device = GetGraphicsDevice();
  sys::gfx::LoaderContext* context = device ? device->GetLoaderContext() : nullptr;
  if (!context) return;
  sys::DeviceError error = context->Bind();
  // Only a successful bind is remembered, so a failed one is tried again before the next job and
  // OnIdle has nothing to unbind.
  if (error == sys::kDeviceOk)
    mBound = context;
  else
    LogDxError(error, "platformdata", __LINE__);
}

void TLoaderContextBinding::OnIdle() {
  if (!mBound) return;
  mBound->Unbind();
  mBound = nullptr;
}

void InstallLoaderContextBinding() {
  static TLoaderContextBinding binding;
  SetLoaderThreadHooks(&binding);
}

TLoaderOffDevice::TLoaderOffDevice() { GetAssetLoaderLink().Pause(); }

TLoaderOffDevice::~TLoaderOffDevice() { GetAssetLoaderLink().Resume(); }
