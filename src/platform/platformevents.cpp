// Engine events: the message procedure turns the window's messages into
// TPlatformEvents, delivered to the game at once or queued for the next frame
// move.
#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/settings/commandline.h"
#include "core/sound/soundmanager.h"
#include "core/windows/windowmanager.h"
#include "platform/platformdata.h"

using sys::app::Message;
using sys::app::MessageKind;
using sys::app::MouseButton;

// Turns window pixels into game pixels. With a screen offset of (133, 0) a pointer at x 100
// answers -33, so positions in the border can be negative.
TPoint TPlatformData::CursorPosition() const {
  sys::app::Point p = mFramework.GetMousePosition();
  TPoint offset = GetScreenOffset();
  return {p.x - offset.x, p.y - offset.y};
}

int TPlatformData::CurrentModifiers() const { return mFramework.GetModifiers() & (kModShift | kModControl); }

// False means more than the game's refusal: it is also the answer when there is no callback, no
// platform or no window manager. PostEvent quits on it.
bool TPlatformData::CallEventCallback(TPlatformEvent* event) {
  if (!mEvent) {
    WriteLog("No event function registered! ERROR! Abort!");
    return false;
  }
  if (!TPlatform::GetInstance() || !mWindowManager) return false;
  return mEvent(event);
}

void TPlatformData::QueueEvent(const TPlatformEvent& event) { mQueuedEvents.push_back(event); }

// Modifiers of -1 stand for those held now, and the cursor position is looked up only when both x
// and y are kCurrentCursor. Both are resolved here, so a queued event keeps the state of the time
// it was posted, not of its delivery. Only an unqueued event can end the program by its answer.
void TPlatformData::PostEvent(int kind, int code, int modifiers, int x, int y, bool queue) {
  TPlatformEvent event;
  event.kind = kind;
  event.code = code;
  event.modifiers = modifiers == -1 ? CurrentModifiers() : modifiers;
  if (x == kCurrentCursor && y == kCurrentCursor) {
    TPoint cursor = CursorPosition();
    x = cursor.x;
    y = cursor.y;
  }
  event.x = x;
  event.y = y;
  if (queue) {
    QueueEvent(event);
  } else if (!CallEventCallback(&event)) {
    mFramework.Quit(0);
  }
}

void TPlatformData::PostKeyEvent(int key, bool down, int modifiers, bool queue) {
  PostEvent(down ? kEventKeyDown : kEventKeyUp, key, modifiers, kCurrentCursor, kCurrentCursor, queue);
}

// A repeated state posts nothing. The event is queued, so the game hears of it in the next
// dispatch, while the sound is paused or resumed at once.
void TPlatformData::SetActive(bool active) {
  if (!TPlatform::GetInstance() || active == mActive) return;
  PostEvent(kEventActivate, active ? 1 : 0, -1, kCurrentCursor, kCurrentCursor, true);
  mActive = active;
  UpdateSoundPause();
}

void TPlatformData::UpdateSoundPause() {
  // Two reasons share one pause: if the window becomes active again while the platform is
  // suspended, the sound stays paused until both have ended.
  bool pause = !mActive || mSuspended;
  if (pause == mSoundPaused) return;
  mSoundPaused = pause;
  if (TSoundManager* sound = GetSoundManager()) sound->PauseAll(pause);
}

void TPlatformData::DispatchQueuedEvents() {
  // The answers of queued events are ignored.
  while (!mQueuedEvents.empty()) {
    // The event is taken off the queue before the call, so the callback may queue more. Those are
    // delivered in this same pass, which ends only when the queue is empty; a callback that queues
    // a new event for each one it gets would never let it end.
    TPlatformEvent event = std::move(mQueuedEvents.front());
    mQueuedEvents.pop_front();
    CallEventCallback(&event);
  }
}

// True means the message is dealt with here; false lets the framework handle it as well.
bool TPlatformData::MsgProc(const Message& message) {
  if (!TPlatform::GetInstance()) return false;
  TPoint offset = GetScreenOffset();
  const int x = message.x - offset.x;
  const int y = message.y - offset.y;
  // Mouse events carry shift and control only, while the key events below pass the message's
  // modifiers on whole.
  const int mouseModifiers = message.modifiers & (kModShift | kModControl);
  switch (message.kind) {
    case MessageKind::kActivate:
      SetActive(message.active);
      return false;

    case MessageKind::kClose:
      // Being queued, the request cannot quit through its answer, which DispatchQueuedEvents
      // ignores.
      PostEvent(kEventQuitRequest, 0, -1, kCurrentCursor, kCurrentCursor, true);
      return true;  // the window stays until the game quits

    case MessageKind::kChar:
      PostEvent(kEventChar, static_cast<int>(message.codePoint), message.modifiers, kCurrentCursor, kCurrentCursor,
                false);
      return true;

    case MessageKind::kKeyDown:
      if (message.system) {
        if (message.key == kKeyEnter) {
          // Key repeats are swallowed, so holding Alt+Enter switches once and does not flicker
          // between the modes.
          if (message.repeat) return true;
          if (!mHosted || HasSwitch(mCommandLine, "-pq=")) {
            bool fullScreen = !IsFullScreen();
            SetFullScreen(fullScreen);
            // The mode is asked for again instead of using fullScreen, so the event reports what
            // was reached even if the switch did not succeed.
            PostEvent(kEventFullScreen, IsFullScreen() ? 1 : 0, -1, kCurrentCursor, kCurrentCursor, true);
          }
          return true;
        }
        if (message.key == kKeyF1) {
          if (TRenderer* renderer = GetRenderer()) renderer->ToggleStats();
          return true;
        }
        // Other system keys go on to the framework too, which makes Alt+F4 a
        // close request.
        PostKeyEvent(message.key, true, message.modifiers, false);
        return false;
      }
      // Insert passes only with shift as the one modifier (Shift+Insert pastes).
      if (message.key == kKeyInsert && (message.modifiers & (kModShift | kModControl | kModAlt)) != kModShift)
        return true;
      PostKeyEvent(message.key, true, message.modifiers, false);
      return true;

    case MessageKind::kKeyUp:
      // The game never got the key-down of these two shortcuts, so it is not sent a lone key-up.
      if (message.system && (message.key == kKeyEnter || message.key == kKeyF1)) return true;
      PostKeyEvent(message.key, false, message.modifiers, false);
      return !message.system;

    case MessageKind::kMouseMove: {
      if (mMouseMode == 1) {
        // In relative mode the event carries the distance from the centre: with a centre of (400,
        // 300), a pointer at (410, 295) gives (10, -5). A message at the centre itself is no
        // movement and posts nothing.
        int dx = x - mGameCentre.x, dy = y - mGameCentre.y;
        if (dx != 0 || dy != 0) {
          PostEvent(kEventMouseMove, 0, mouseModifiers, dx, dy, false);
          ApplyMouseMode();
        }
      } else {
        PostEvent(kEventMouseMove, 0, mouseModifiers, x, y, false);
      }
      // Tracking is requested only while one of the two is not yet pending, not on every move;
      // kMouseLeave clears both flags so that the next move asks again.
      bool hover = !mHoverRequested, leave = !mLeaveTracking;
      if (hover || leave) mFramework.TrackMouse(hover, leave);
      mHoverRequested = true;
      mLeaveTracking = true;
      return true;
    }

    case MessageKind::kButtonDown:
      // With the mouse captured, the release still arrives when the pointer has left the window by
      // then.
      mFramework.CaptureMouse(true);
      switch (message.button) {
        // The left button has event kinds of its own; the others share kEventMouseButton and are
        // told apart by the code.
        case MouseButton::kLeft: PostEvent(kEventMouseDown, 0, mouseModifiers, x, y, false); break;
        case MouseButton::kRight: PostEvent(kEventMouseButton, kRightButtonDown, mouseModifiers, x, y, false); break;
        case MouseButton::kMiddle:
          PostEvent(kEventMouseButton, kMiddleButtonDown, mouseModifiers, x, y, false);
          break;
        case MouseButton::kX1: PostEvent(kEventMouseButton, kExtraButton1Down, -1, x, y, false); break;
        case MouseButton::kX2: PostEvent(kEventMouseButton, kExtraButton2Down, -1, x, y, false); break;
      }
      return true;

    case MessageKind::kButtonUp:
      switch (message.button) {
        case MouseButton::kLeft:
          mFramework.CaptureMouse(false);
          PostEvent(kEventMouseUp, 0, mouseModifiers, x, y, false);
          break;
        case MouseButton::kRight:
          mFramework.CaptureMouse(false);
          PostEvent(kEventMouseButton, kRightButtonUp, mouseModifiers, x, y, false);
          break;
        case MouseButton::kMiddle:
          mFramework.CaptureMouse(false);
          PostEvent(kEventMouseButton, kMiddleButtonUp, mouseModifiers, x, y, false);
          break;
        default:
          break;
      }
      return true;

    case MessageKind::kWheel:
      // Only the direction counts: one message gives one event however far the wheel turned.
      PostEvent(kEventMouseButton, message.wheel > 0 ? kWheelForward : kWheelBackward, mouseModifiers, x, y, false);
      return true;

    case MessageKind::kHover:
      // Asked again at once, so the hover repeats while the pointer rests.
      mFramework.TrackMouse(true, false);
      mHoverRequested = true;
      PostEvent(kEventMouseHover, 0, -1, x, y, false);
      return true;

    case MessageKind::kMouseLeave:
      mHoverRequested = false;
      mLeaveTracking = false;
      if (mMouseMode == 1) {
        TPoint now = CursorPosition();
        if (now.x != mGameCentre.x || now.y != mGameCentre.y) ApplyMouseMode();
        // Coordinates are movements in this mode, so leaving is reported as (0, 0) and not as a
        // position.
        PostEvent(kEventMouseLeave, 0, mouseModifiers, 0, 0, true);
      } else {
        PostEvent(kEventMouseLeave, 0, mouseModifiers, x, y, false);
      }
      return true;
  }
  return false;
}
