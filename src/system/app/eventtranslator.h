#pragma once
// Turns SDL events into the window messages of message.h, keeping the state a
// window procedure could ask Windows for: the modifier keys held, the pointer
// position, whether the window is active, hover and leave tracking.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "system/app/message.h"
#include "system/app/mousetracker.h"
#include "system/app/picturefit.h"

namespace sys::app {

class EventTranslator {
 public:
  // A new main window: shown, active, its client area `width` x `height`.
  void AttachWindow(uint32_t windowId, int width, int height);
  void DetachWindow();
  // The back buffer the program draws. It is shown fitted into the window
  // (PlacePicture), so pointer positions are mapped back through that fit.
  void SetBackBuffer(int width, int height, bool stretched = false);
  void SetWindowSize(int width, int height);
  // Where the back buffer is shown in the window now.
  PictureRect Picture() const;

  // Appends the messages one event makes (none, one, or a key and its character).
  void Translate(const SDL_Event& event, uint32_t now, std::vector<Message>& out);
  // The rest timer: a hover message when the pointer has rested long enough.
  void Tick(uint32_t now, std::vector<Message>& out);
  void TrackMouse(bool hover, bool leave, uint32_t now);

  Point MousePosition() const { return ToBackBuffer(mPointer); }
  // Where the pointer is now, after the program moved it.
  void SetMousePosition(Point backBuffer) { mPointer = ToWindow(backBuffer); }
  Point ToWindow(Point backBuffer) const;
  // Shift (1) and control (2) as they are held now.
  int Modifiers() const;
  bool IsActive() const { return mWindowId != 0 && mFocused && !mMinimized; }
  bool IsMinimized() const { return mMinimized; }
  uint32_t WindowId() const { return mWindowId; }
  const MouseTracker& Tracker() const { return mTracker; }

 private:
  Point ToBackBuffer(Point window) const;
  Message Make(MessageKind kind) const;
  void WindowEvent(const SDL_WindowEvent& event, std::vector<Message>& out);
  void KeyEvent(const SDL_KeyboardEvent& event, std::vector<Message>& out);
  void TextEvent(const SDL_TextInputEvent& event, std::vector<Message>& out);
  void MouseEvent(const SDL_Event& event, uint32_t now, std::vector<Message>& out);
  void UpdateActive(bool focused, bool minimized, std::vector<Message>& out);

  uint32_t mWindowId = 0;
  bool mFocused = false;
  bool mMinimized = false;
  uint16_t mKeyMod = 0;  // SDL modifier state of the last key event
  Point mPointer;        // window pixels
  int mWindowWidth = 0;
  int mWindowHeight = 0;
  int mBackBufferWidth = 0;
  int mBackBufferHeight = 0;
  bool mStretched = false;
  MouseTracker mTracker;
};

}  // namespace sys::app
