#pragma once
// TPlatformHost: what the platform facade asks of the platform object behind
// it (the window, the device, the window manager it owns). The platform object
// implements it; tests implement a fake. The facade forwards to it.
#include <memory>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

class TAssetManager;
class TStringTable;
class TTexture;
class TWindowManager;

class TPlatformHost {
 public:
  virtual ~TPlatformHost() = default;

  // The window manager the platform object owns; null before it exists. The
  // platform object deletes it before the facade goes.
  virtual TWindowManager* GetWindowManager() = 0;
  // The asset manager the platform object owns; null without one.
  virtual TAssetManager* GetAssetManager() { return nullptr; }
  // Whether the game window exists.
  virtual bool HasWindow() = 0;
  // false from a lost device until the device is reset.
  virtual bool IsDeviceReady() = 0;
  // 0 normal, 1 relative (cursor held at the window centre, moves as deltas).
  virtual int GetMouseMode() = 0;
  // Ends the frame loop after the current frame with the exit code.
  virtual void Quit(int exitCode) = 0;

  // Display modes, the cursor and the window's state. A host without a window
  // system (a test fake) keeps the defaults.
  virtual void SetDisplayMode(int width, int height, bool fullScreen, bool letterbox, int multisample) {
    (void)width, (void)height, (void)fullScreen, (void)letterbox, (void)multisample;
  }
  // Each output may be null.
  virtual void GetDisplayMode(int* width, int* height, bool* fullScreen, bool* letterbox, int* multisample) {
    (void)width, (void)height, (void)fullScreen, (void)letterbox, (void)multisample;
  }
  virtual bool SetFullScreen(bool fullScreen) { return !fullScreen; }
  virtual bool IsFullScreen() { return false; }
  virtual bool SetLetterbox(bool on) { return (void)on, true; }
  virtual bool IsLetterbox() { return false; }
  // No texture selects the built-in cursor picture.
  virtual void SetCursorImage(const std::shared_ptr<TTexture>& texture, int hotX, int hotY) {
    (void)texture, (void)hotX, (void)hotY;
  }
  virtual void ShowCursor(bool shown) { (void)shown; }
  // The picture and hot spot last given to SetCursorImage (null before).
  virtual void GetCursorImage(std::shared_ptr<TTexture>& texture, int& hotX, int& hotY) {
    texture.reset(), hotX = hotY = 0;
  }
  // The window system's own arrow, shown while a portal host holds the game.
  virtual void ShowSystemArrow() {}
  // Lets go of a mouse capture the window holds.
  virtual void ReleaseMouseCapture() {}
  virtual void SetDialogBoxMode(bool on) { (void)on; }
  virtual bool IsWindowActive() { return true; }
  // The localised string table the platform object owns; null without one.
  virtual TStringTable* GetStringTable() { return nullptr; }
  // Where the game area lies in the back buffer (the letterbox offset), and
  // whether a hosted game scales its view (with the scale).
  virtual TPoint GetScreenOffset() const { return TPoint(); }
  virtual bool GetViewScale(float& scale) const { return (void)scale, false; }
};
