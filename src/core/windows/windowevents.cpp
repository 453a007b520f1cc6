// Input dispatch of the window manager: mouse input goes to the windows that
// track the mouse in the top modal window, then to the top-level windows, then
// to the window under the cursor in the top modal window; keyboard input goes
// to the focus window, or to the top modal window without one.
#include <algorithm>
#include <vector>

#include "core/assets/assetmanager.h"
#include "core/platform/platform.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"

namespace {

void MoveTo(TPlatformEvent& event, const TPoint& point) {
  event.x = point.x;
  event.y = point.y;
}

bool IsPointerKind(int kind) {
  switch (kind) {
    case kEventMouseDown:
    case kEventMouseButton:
    case kEventMouseUp:
    case kEventMouseMove:
    case kEventMouseHover:
    case kEventMouseLeave: return true;
    default: return false;
  }
}

// Enough for a burst of clicks and the moves between them while a screen
// fades out; older moves make way for newer events beyond it.
constexpr size_t kMaxHeldPointer = 256;

}  // namespace

void TWindowManager::HandleEvent(const TPlatformEvent& event) {
  // Assets the loader finished with are let go here, on the main thread.
  if (TAssetManager* manager = GetAssetManager()) manager->UpdateLoader();
  // A hot key swallows the character of its own key press only: that
  // character follows the key-down directly, so anything else in between
  // (a key-up, a key without a character) ends the swallow.
  if (event.kind != kEventChar) mSwallowNextChar = false;
  ProcessMessages();
  if (event.kind == kEventQuitRequest && mScript) mScript->Resume(0);
  FlushDestroyed();
  if (mModals.empty()) return;
  if (IsPointerKind(event.kind) && GetTopModal()->IsClosing()) {
    // A hover says only where the pointer rests; the next one comes by itself.
    if (event.kind == kEventMouseHover) return;
    if (mHeldPointer.size() >= kMaxHeldPointer) {
      auto move = std::find_if(mHeldPointer.begin(), mHeldPointer.end(),
                               [](const TPlatformEvent& held) { return held.kind == kEventMouseMove; });
      if (move == mHeldPointer.end()) return;
      mHeldPointer.erase(move);
    }
    mHeldPointer.push_back(event);
    return;
  }

  switch (event.kind) {
    case kEventMouseDown:
    case kEventMouseButton:
    case kEventMouseUp:
    case kEventMouseMove:
    case kEventMouseHover: HandleMouse(event); return;
    case kEventMouseLeave: {
      TModalWindow* top = GetTopModal();
      if (!top->GetHoverList().IsEmpty()) {
        TQzLinkList<TWindow*> hover(top->GetHoverList());
        top->ClearHoverChanged();
        for (TWindow* window : hover) {
          if (GetTopModal() != top) break;
          if (top->IsHoverWindow(window)) window->OnMouseLeave();
        }
      }
      ProcessMessages();
      return;
    }
    case kEventKeyDown:
    case kEventKeyUp:
    case kEventChar:
      if (mFocus) {
        if (!mFocus->DispatchEvent(event) && event.kind == kEventKeyDown)
          PostMessage(new TMessage(kPressAnyKey, TString("raw:") + TString(event.code & 0xFF)));
      } else {
        GetTopModal()->DispatchEvent(event);
      }
      ProcessMessages();
      return;
    case kEventActivate:
    case kEventFullScreen: return;
    default:
      ProcessMessages();
      if (TModalWindow* top = GetTopModal()) top->DispatchEvent(event);
      return;
  }
}

void TWindowManager::BeginClosing(TModalWindow* modal) {
  if (!modal || modal->IsClosing()) return;
  modal->MarkClosing();
  TQzLinkList<TWindow*> hover(modal->GetHoverList());
  modal->ClearHoverChanged();
  for (TWindow* window : hover)
    if (modal->IsHoverWindow(window)) window->OnMouseLeave();
}

void TWindowManager::ReleaseHeldPointer() {
  if (mHeldPointer.empty()) return;
  TModalWindow* top = GetTopModal();
  if (!top || top->IsClosing()) return;
  // The queue is taken first: a press may close the next screen, whose
  // events then wait again.
  std::deque<TPlatformEvent> held;
  held.swap(mHeldPointer);
  for (const TPlatformEvent& event : held) HandleEvent(event);
}

void TWindowManager::HandleMouse(const TPlatformEvent& event) {
  TPlatform* platform = TPlatform::GetInstance();
  bool relative = platform && platform->GetMouseMode() == 1;
  bool relativeMove = relative && event.kind == kEventMouseMove;
  TPoint screen(event.x, event.y);
  TPlatformEvent copy = event;

  // Windows that track the mouse hear it first, also outside themselves.
  TModalWindow* top = GetTopModal();
  if (!top->GetHoverList().IsEmpty()) {
    TQzLinkList<TWindow*> hover(top->GetHoverList());
    top->ClearHoverChanged();
    for (TWindow* window : hover) {
      if (!top->IsHoverWindow(window)) continue;  // left the list meanwhile
      if (!relative && !window->GetScreenRect().Contains(screen)) {
        window->OnMouseLeave();
        if (!top->IsHoverWindow(window)) {
          if (GetTopModal() != top) break;
          continue;
        }
      }
      copy = event;
      if (!relativeMove) MoveTo(copy, window->ScreenToClient(screen));
      if (window->DispatchEvent(copy)) return;
      if (GetTopModal() != top) return;
    }
  }
  if (relativeMove) return;

  std::vector<TWindow*> topWindows(mTopWindows.begin(), mTopWindows.end());
  for (TWindow* window : topWindows) {
    if (!window->HasFlags(TWindow::kEnabled | TWindow::kVisible)) continue;
    TPoint local;
    TWindow* target = window->FindWindowAt(window->ScreenToClient(screen), &local);
    copy = event;
    MoveTo(copy, local);
    if (target->DispatchEvent(copy)) {
      ProcessMessages();
      return;
    }
  }

  top = GetTopModal();
  if (!top) return;
  TPoint local;
  TWindow* target = top->FindWindowAt(top->ScreenToClient(screen), &local);
  copy = event;
  MoveTo(copy, local);
  if (!target->DispatchEvent(copy) && event.kind == kEventMouseUp)
    PostMessage(new TMessage(kPressAnyKey, "mouse:up"));
  ProcessMessages();
}
