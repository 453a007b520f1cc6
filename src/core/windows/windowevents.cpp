// Input dispatch of the window manager: mouse input goes to the windows that
// track the mouse in the top modal window, then to the top-level windows, then
// to the window under the cursor in the top modal window; keyboard input goes
// to the focus window, or to the top modal window without one.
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

bool IsKeyKind(int kind) { return kind == kEventKeyDown || kind == kEventKeyUp || kind == kEventChar; }

}  // namespace

void TWindowManager::HandleEvent(const TPlatformEvent& event) { HandleInput(event, false); }

void TWindowManager::HandleInput(const TPlatformEvent& event, bool wasHeld) {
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
  // The release of a press that found no room goes with it. (What was held
  // came before any press dropped since.)
  if (!wasHeld && mHeld.TakeDroppedRelease(event)) return;
  // The messages may have taken the closing screen away: what waited for the
  // screen under it goes first, in the order it came.
  ReleaseHeldInput();
  if (mModals.empty()) return;
  // While a screen fades out the pointer's events wait for the one under it;
  // keys pressed after a held event wait behind it.
  if ((IsPointerKind(event.kind) && GetTopModal()->IsClosing()) || (IsKeyKind(event.kind) && !mHeld.IsEmpty())) {
    mHeld.Hold(event);
    return;
  }
  if (!wasHeld) mHeld.NoteHandedOn(event);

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

void TWindowManager::ReleaseHeldInput() {
  if (mHeld.IsEmpty()) return;
  TModalWindow* top = GetTopModal();
  if (!top || top->IsClosing()) return;
  // The queue is taken first: a press may close the next screen, whose
  // events then wait again.
  for (const TPlatformEvent& event : mHeld.TakeAll()) HandleInput(event, true);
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
