/*
 * Carries out the framework's device hooks with a plain OpenGL 2.1 context and keeps what the
 * tests compare: journal entries, counters, the last pixel and the last picture rectangle. The
 * context attributes are set before the window exists, the context is made on that window, and
 * each present samples the back buffer before the swap. Public switches let a test make creation
 * or reset fail, or report a loss.
 */
#pragma once
// A minimal OpenGL device for the app layer's tests: a context of its own on
// the layer's window, and a present that reads back the frame's centre pixel
// before swapping. Every hook call is written to a shared journal.
#include <SDL2/SDL.h>
#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "system/app/devicehooks.h"

class GlDevice : public sys::app::DeviceHooks {
 public:
  // The journal is held by reference and the destructor may still write to it, so it must outlive
  // the device.
  explicit GlDevice(std::vector<std::string>& journal) : mJournal(journal) {}
  ~GlDevice() override { DestroyDevice(); }

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  void PrepareWindow(const sys::app::DeviceSettings& settings) override {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, settings.multisample > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, settings.multisample > 0 ? settings.multisample : 0);
    mJournal.push_back("prepare " + std::to_string(settings.multisample));
  }

  bool CreateDevice(SDL_Window* window, sys::app::DeviceSettings& settings) override {
    // Noted before anything can fail, so a refused attempt shows in the journal too.
    mJournal.push_back("create");
    if (failCreate) return false;
    mContext = SDL_GL_CreateContext(window);
    if (!mContext) return false;
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    // The driver may grant another sample count than was asked for; the caller's settings receive
    // the actual one.
    settings.multisample = samples;
    mWindow = window;
    return true;
  }

  bool ResetDevice(const sys::app::DeviceSettings& settings) override {
    mJournal.push_back("reset-device " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
                       (settings.fullScreen ? " full" : " window"));
    return !failReset;
  }

  void DestroyDevice() override {
    // Without a context this does nothing and notes nothing, so a destroy followed by the
    // destructor leaves a single entry.
    if (!mContext) return;
    mJournal.push_back("destroy");
    SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
  }

  bool IsDeviceLost() override {
    // Reading clears the flag, so one request gives exactly one loss.
    bool lost = reportLost;
    reportLost = false;
    return lost;
  }

  void Present(SDL_Window* window, const sys::app::PictureRect& picture) override {
    lastPicture = picture;
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    uint8_t pixel[4] = {};
    // Must come before the swap, after which the back buffer's contents are undefined.
    glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // A clear to 0.2, 0.4, 0.6 reads back as 51, 102, 153, packed as 0x336699.
    lastPixel = uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
    ++presents;
    SDL_GL_SwapWindow(window);
  }

  void PictureLost() override { ++picturesLost; }

  // Goes by the context, since the window pointer is not reset when the device is destroyed.
  SDL_Window* Window() const { return mContext ? mWindow : nullptr; }

  bool failCreate = false;
  // Stays set until the test clears it, unlike the loss flag below.
  bool failReset = false;
  bool reportLost = false;
  int presents = 0;
  int picturesLost = 0;  // not journalled: a window's first showing is one
  uint32_t lastPixel = 0;  // 0xRRGGBB
  sys::app::PictureRect lastPicture;  // where the last frame was to be shown

 private:
  std::vector<std::string>& mJournal;
  SDL_GLContext mContext = nullptr;
  SDL_Window* mWindow = nullptr;
};
