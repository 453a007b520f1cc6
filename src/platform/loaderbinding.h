#pragma once
// The loader thread's side of the graphics device: before a job it makes the
// device's loader context current on its thread (textures made there draw on
// the main context), and lets go of it whenever it idles. The device is only
// made or destroyed while the loader is held, that is idle, so the context
// it holds is never one that is going away.
#include "core/assets/loader.h"

namespace sys::gfx {
class LoaderContext;
}

class TLoaderContextBinding : public TLoaderThreadHooks {
 public:
  void BeforeJob() override;
  void OnIdle() override;

 private:
  sys::gfx::LoaderContext* mBound = nullptr;  // loader thread only
};

// Installs the binding for the running program (once).
void InstallLoaderContextBinding();

// Keeps the loader off the device while the device is made or destroyed.
class TLoaderOffDevice {
 public:
  TLoaderOffDevice();
  ~TLoaderOffDevice();
  TLoaderOffDevice(const TLoaderOffDevice&) = delete;
  TLoaderOffDevice& operator=(const TLoaderOffDevice&) = delete;
};
