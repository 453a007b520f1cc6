#pragma once
// The graphics device as the app layer sees it. The layer owns the window and
// decides when a device is made, adapted, lost, restored and destroyed; what a
// device is belongs to whoever implements these hooks (the OpenGL device).
#include "system/app/picturefit.h"

struct SDL_Window;

namespace sys::app {

struct DeviceSettings {
  int width = 0;            // back buffer, in pixels
  int height = 0;
  bool fullScreen = false;  // desktop full screen: the back buffer is shown scaled over the display
  // In full screen: stretched over the whole display, as a display mode of the
  // back buffer's size shows it, rather than fitted with its aspect kept.
  bool stretched = false;
  int multisample = 0;      // samples asked for; after creation, the samples obtained
};

class DeviceHooks {
 public:
  virtual ~DeviceHooks() = default;
  // Runs before every window is made: set the window attributes the settings
  // need (the OpenGL attributes, the multisample level). A window made for one
  // multisample level is made again for another.
  virtual void PrepareWindow(const DeviceSettings& settings) = 0;
  // Makes the device on the window and writes the samples obtained into
  // settings.multisample. False: no device (the layer logs it).
  virtual bool CreateDevice(SDL_Window* window, DeviceSettings& settings) = 0;
  // Adapts the device kept on the same window to new settings (size, full
  // screen), or brings it back after a loss. False: the layer destroys the
  // device and makes it again.
  virtual bool ResetDevice(const DeviceSettings& settings) = 0;
  virtual void DestroyDevice() = 0;
  // Asked before every frame: true when the device was lost and must be reset.
  virtual bool IsDeviceLost() { return false; }
  // Shows the finished frame on the window, the back buffer scaled into
  // `picture` (window pixels) and the rest of the window black. A frame the
  // window shows already may be left as it is.
  virtual void Present(SDL_Window* window, const PictureRect& picture) = 0;
  // The window lost what it showed (uncovered, shown again): the next
  // frame is shown in any case.
  virtual void PictureLost() {}
};

}  // namespace sys::app
