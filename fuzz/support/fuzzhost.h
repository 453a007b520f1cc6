#pragma once
// The platform host and render back end the headless fuzz targets run a
// window manager on: a window but no device, no mouse mode, no quitting;
// an 800 x 600 viewport whose draws reach nothing.
#include "core/base/mathtypes.h"
#include "core/platform/platformhost.h"
#include "core/render/nullbackend.h"

class TWindowManager;

class FuzzHost : public TPlatformHost {
 public:
  TWindowManager* GetWindowManager() override { return manager; }
  bool HasWindow() override { return true; }
  bool IsDeviceReady() override { return false; }
  int GetMouseMode() override { return 0; }
  void Quit(int) override {}
  TWindowManager* manager = nullptr;
};

// Draws: whether a frame's drawing begins (the screens' own draw code runs)
// or is refused at once.
class FuzzNullBackend : public TNullBackend {
 public:
  explicit FuzzNullBackend(bool draws) : mDraws(draws) {}
  bool BeginDraw() override { return mDraws; }
  TRect GetViewport() override { return TRect(0, 0, 800, 600); }

 private:
  bool mDraws;
};
