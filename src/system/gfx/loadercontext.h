#pragma once
// The loader thread's own OpenGL context, shared with the device's, current
// on a hidden 1 x 1 window of its own (one window surface cannot be current
// on two threads). Textures made or filled there draw on the main context;
// nothing else is shared, and the loader context never draws.
#include "system/os/deviceerror.h"

struct SDL_Window;

namespace sys::gfx {

class LoaderContext {
 public:
  LoaderContext(const LoaderContext&) = delete;
  LoaderContext& operator=(const LoaderContext&) = delete;
  ~LoaderContext();

  // On the loader thread, before its first texture work.
  DeviceError Bind();
  // On the loader thread. Must happen before the device is destroyed (the
  // loader is paused or stopped by then). Also drops SDL's data for the thread.
  void Unbind();

 private:
  friend struct DeviceCore;
  LoaderContext(SDL_Window* window, void* context) : mWindow(window), mContext(context) {}

  SDL_Window* mWindow;
  void* mContext;
};

}  // namespace sys::gfx
