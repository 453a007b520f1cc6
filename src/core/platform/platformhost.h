#pragma once
// TPlatformHost: what the platform facade asks of the platform object behind
// it (the window, the device, the window manager it owns). The platform object
// implements it; tests implement a fake. The facade forwards to it.
#include "core/base/tstring.h"

class TWindowManager;

class TPlatformHost {
 public:
  virtual ~TPlatformHost() = default;

  // The window manager the platform object owns; null before it exists. The
  // platform object deletes it before the facade goes.
  virtual TWindowManager* GetWindowManager() = 0;
  // Whether the game window exists.
  virtual bool HasWindow() = 0;
  // false from a lost device until the device is reset.
  virtual bool IsDeviceReady() = 0;
  // 0 normal, 1 relative (cursor held at the window centre, moves as deltas).
  virtual int GetMouseMode() = 0;
  // Ends the frame loop after the current frame with the exit code.
  virtual void Quit(int exitCode) = 0;
};
