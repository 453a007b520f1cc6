#include "system/gfx/loadercontext.h"

#include <SDL2/SDL.h>

namespace sys::gfx {

LoaderContext::~LoaderContext() {
  SDL_GL_DeleteContext(mContext);
  SDL_DestroyWindow(mWindow);
}

DeviceError LoaderContext::Bind() {
  return SDL_GL_MakeCurrent(mWindow, mContext) == 0 ? kDeviceOk : kGfxNotAvailable;
}

void LoaderContext::Unbind() {
  SDL_GL_MakeCurrent(mWindow, nullptr);
  // SDL keeps per-thread data for threads it did not start and never frees it.
  SDL_TLSCleanup();
}

}  // namespace sys::gfx
