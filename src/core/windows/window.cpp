/*
 * Keeps the window tree and carries events, drawing and messages through it. The order of
 * siblings, front first, decides both hit tests and drawing, and mChildren and mChildPlaces must
 * change together. An unhandled event falls from the window it was dispatched to through lower
 * siblings and parents, while a message climbs parents only; both end at a modal window. Changes
 * of flags, size or parent reach the nearest modal ancestor, whose hover list and opaque-cover set
 * hold bare pointers and so must be left when a window goes. That ancestor also supplies the task
 * list and clock for animation.
 */
#include "core/windows/window.h"

#include <atomic>
#include <utility>
#include <vector>

#include "core/base/log.h"
#include "core/render/renderer.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowanim.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowspider.h"
#include "core/windows/windowstyle.h"

namespace {

// Process-wide; every window constructor takes the next number.
int32_t gWindowCounter = 0;
std::atomic<size_t> gWindowCount{0};

bool IsMouseKind(int32_t kind) {
  return kind == kEventMouseDown || kind == kEventMouseButton || kind == kEventMouseUp || kind == kEventMouseMove ||
         kind == kEventMouseHover;
}

void Invalidate() {
  if (TWindowManager* manager = TWindowManager::Instance()) manager->Invalidate();
}

// Takes a window and its subtree out of a modal window's hover list and
// opaque-cover set.
void LeaveModalSets(TModalWindow* modal, TWindow* window) {
  modal->RemoveHoverWindow(window);
  if (modal->IsOpaqueCover(window)) modal->SetOpaqueCover(window, false);
  for (TWindow* child : window->GetChildren()) LeaveModalSets(modal, child);
}

}  // namespace

TWindow* TWindow::Create() { return new TWindow(); }

const void* TWindow::ClassId() { return reinterpret_cast<const void*>(&TWindow::Create); }

TWindow::TWindow() : mSerial(gWindowCounter++) {
  // The low byte of the serial fills the top byte of the flags: serial 258 (0x102) starts with
  // 0x02000300, enabled and visible.
  mFlags = kEnabled | kVisible | ((static_cast<uint32_t>(mSerial) & 0xFFu) << 24);
  gWindowCount.fetch_add(1, std::memory_order_relaxed);
}

size_t TWindow::GetWindowCount() { return gWindowCount.load(std::memory_order_relaxed); }

TWindow::~TWindow() {
  // A window deleted while still listed leaves its parent first, so the
  // parent keeps no entry for it.
  if (mParent && mParent->HasChild(this)) mParent->RemoveChild(this);
  DetachAnimTask();
  Invalidate();
  // A window unlinked by its parent's destructor still has a parent here. When that parent is the
  // modal window itself, IsKindOf already answers as the base class, so FindModalParent passes
  // over it and its destroyed set is not touched.
  if (TModalWindow* modal = FindModalParent()) modal->SetOpaqueCover(this, false);
  while (!mChildren.IsEmpty()) {
    TWindow* child = mChildren.Front();
    // Unlinked before the delete, so the child's destructor no longer finds itself listed and does
    // not call RemoveChild on a parent that is half destroyed.
    UnlinkChild(mChildPlaces.find(child));
    delete child;
  }
  if (TWindowManager* manager = TWindowManager::Instance()) manager->OnWindowDestroyed(this);
  gWindowCount.fetch_sub(1, std::memory_order_relaxed);
}

void TWindow::SetName(const TString& name) {
  mName = name;
  mNameCharge.Set(static_cast<size_t>(name.ByteLength()));
}

TString TWindow::GetSerialString() const { return TString::Format("%8x", static_cast<unsigned>(mSerial)); }

// Bits outside kChangeableFlags keep their old value. Setting 0x00001301 on a window that holds
// 0x02000300 gives 0x02001300: the opaque bit is taken, bit 0x1 is refused and logged, and the
// missing serial byte is passed over in silence.
void TWindow::SetFlags(uint32_t flags) {
  uint32_t old = mFlags;
  bool wasActive = IsActive();
  // The serial byte is nobody's to change, and callers need not repeat it.
  uint32_t refused = (old ^ flags) & kFixedFlags & ~kSerialMask;
  if (refused)
    WriteLog("Warning: SetFlags[%p:%s] will ignore your attempt to change these unchangeable flags: %08x", this,
             mName, refused);
  mFlags = (old & ~kChangeableFlags) | (flags & kChangeableFlags);
  if (mFlags != old) OnFlagsChanged();
  if ((mFlags ^ old) & kVisible) Invalidate();
  UpdateOpaqueCover();
  if (!wasActive || IsActive()) return;
  TModalWindow* modal = FindModalParent();
  if (!modal) {
    TWindowManager* manager = TWindowManager::Instance();
    modal = manager ? manager->GetTopModal() : nullptr;
  }
  if (!modal) return;
  TLeaveSpider leave(modal);
  Visit(leave);
  if (modal->IsHoverWindow(this)) OnMouseLeave();
}

void TWindow::UpdateOpaqueCover() {
  TModalWindow* modal = FindModalParent();
  if (!modal) return;
  // The visible rectangle is already cut by the ancestors, so a large window inside a small parent
  // does not count. Over a modal window of 640 by 480 an opaque child must show all of it; at 639
  // wide it is taken out of the set.
  TRect visible = GetVisibleRect();
  TRect target = modal->GetScreenRect();
  bool covers = (mFlags & kOpaque) && visible.left <= target.left && visible.top <= target.top &&
                visible.right >= target.right && visible.bottom >= target.bottom;
  modal->SetOpaqueCover(this, covers);
}

void TWindow::Init(const TWindowStyle& style) {
  RemoveFlags(kInitPending);
  SetName(style.GetString("name", TString()));
  ApplyStyleGeometry(style, false);
}

void TWindow::PostChildrenInit(const TWindowStyle& style) {
  if (!(mFlags & kPostInitPending)) WriteLog("TWindow[%p:%s:%s]::PostChildrenInit()", this, GetClassName(), mName);
  RemoveFlags(kPostInitPending);
  if (style.GetBool("fit", false)) FitToChildren();
  ApplyStyleGeometry(style, true);
}

// Tree

bool TWindow::HasChild(const TWindow* child) const { return mChildPlaces.count(child) > 0; }

// Inserts before the given place. A std::list iterator stays valid while other entries come and
// go, which is what lets the map keep one for each child.
void TWindow::LinkChildAt(std::list<TWindow*>::iterator at, TWindow* child) {
  mChildPlaces[child] = mChildren.Items().insert(at, child);
}

void TWindow::UnlinkChild(TChildPlaces::iterator place) {
  mChildren.Items().erase(place->second);
  mChildPlaces.erase(place);
}

bool TWindow::AddChild(TWindow* child, bool activate) {
  if (!child) return false;
  if (!HasChild(child)) {
    LinkChildAt(mChildren.Items().begin(), child);
    child->mParent = this;
  }
  // The size stays the same; the call is for its UpdateOpaqueCover, which can find a modal
  // ancestor now that the parent is set.
  child->SetSize(child->GetWidth(), child->GetHeight());
  if (!activate || child->OnAttach()) return true;
  // Refused: the child itself leaves the list (wherever it stands) and is
  // destroyed at the end of the frame.
  TWindow::RemoveChild(child);
  if (TWindowManager* manager = TWindowManager::Instance())
    manager->SafeDestroyWindow(child);
  else
    delete child;
  return false;
}

bool TWindow::RemoveChild(TWindow* child) {
  if (!child || !HasChild(child)) return false;
  Invalidate();
  // Done while mParent still leads to the modal window; with the parent cleared first,
  // FindModalParent would find none and the sets would keep the child.
  if (TModalWindow* modal = child->FindModalParent()) LeaveModalSets(modal, child);
  child->mParent = nullptr;
  // Found again: leaving the modal sets may have reached code that changed
  // the list.
  if (auto place = mChildPlaces.find(child); place != mChildPlaces.end()) UnlinkChild(place);
  return false;
}

void TWindow::ChangeZOrder(int mode, TWindow* sibling) {
  if (!mParent) return;
  std::list<TWindow*>& items = mParent->mChildren.Items();
  auto place = mParent->mChildPlaces.find(this);
  if (place == mParent->mChildPlaces.end()) return;
  auto it = place->second;
  // Splices keep every place; only the move before a sibling makes a new one.
  switch (mode) {
    case kToBottom: items.splice(items.end(), items, it); break;
    case kToTop: items.splice(items.begin(), items, it); break;
    // From A, B, C, moving B forward gives B, A, C and moving it backward gives A, C, B; a window
    // already at that end stays put.
    case kForward:
      if (it != items.begin()) items.splice(std::prev(it), items, it);
      break;
    case kBackward: {
      auto next = std::next(it);
      if (next != items.end()) items.splice(std::next(next), items, it);
      break;
    }
    default: {
      TWindow* parent = mParent;
      parent->UnlinkChild(place);
      // Looked up after the unlinking, so a window named as its own sibling is not found and goes
      // to the bottom, like one with an absent or null sibling.
      auto at = parent->mChildPlaces.find(sibling);
      parent->LinkChildAt(at == parent->mChildPlaces.end() ? items.end() : at->second, this);
      break;
    }
  }
}

TWindow* TWindow::FindChild(const TString& name, int depth) const {
  if (mName == name) return const_cast<TWindow*>(this);
  // A negative depth only moves further from 0 with each level, so a search from -1 is not stopped
  // here.
  if (depth == 0) return nullptr;
  for (TWindow* child : mChildren)
    if (TWindow* found = child->FindChild(name, depth - 1)) return found;
  return nullptr;
}

void TWindow::Visit(TWindowSpider& spider, bool reverse) {
  // The next position is taken before the visit, so a visit may remove the
  // visited child.
  std::list<TWindow*>& items = mChildren.Items();
  if (!reverse) {
    for (auto it = items.begin(); it != items.end();) {
      auto current = it++;
      if (!spider.Visit(*current)) return;
    }
    return;
  }
  auto it = items.end();
  while (it != items.begin()) {
    auto current = std::prev(it);
    bool last = current == items.begin();
    // The neighbour in front is held, not the visited child. From A, B, C the first visit is C
    // with B held; if the visit removes C, the place after B is the end of the list and the walk
    // goes on with B. The visit must not remove that neighbour.
    auto before = last ? items.end() : std::prev(current);
    if (!spider.Visit(*current) || last) return;
    it = std::next(before);
  }
}

void TWindow::DeleteChildren() {
  ChildrenDelete spider(this, TWindowManager::Instance());
  Visit(spider);
}

void TWindow::FitToChildren() {
  GetLargest largest(GetWidth(), GetHeight());
  Visit(largest);
  SetSize(largest.width, largest.height);
}

TModalWindow* TWindow::FindModalParent() const {
  for (TWindow* w = mParent; w; w = w->mParent)
    if (w->IsModal() && w->IsKindOf(TModalWindow::ClassId())) return static_cast<TModalWindow*>(w);
  return nullptr;
}

TModalWindow* TWindow::GetModalWindow() const {
  if (IsKindOf(TModalWindow::ClassId())) return static_cast<TModalWindow*>(const_cast<TWindow*>(this));
  return FindModalParent();
}

bool TWindow::IsShownUpToModal(bool needsModal) const {
  for (const TWindow* w = this; w; w = w->mParent) {
    if (!w->HasFlags(kEnabled | kVisible)) return false;
    if (w->IsModal()) return true;
  }
  // With no modal window on the way up, IsActive answers false, while hit tests still accept the
  // child.
  return !needsModal;
}

// Geometry

void TWindow::SetPosition(int32_t x, int32_t y) {
  int32_t width = GetWidth();
  int32_t height = GetHeight();
  mRect = TRect(x, y, x + width, y + height);
  Invalidate();
}

void TWindow::SetSize(int32_t width, int32_t height) {
  mRect.right = mRect.left + width;
  mRect.bottom = mRect.top + height;
  Invalidate();
  UpdateOpaqueCover();
}

TRect TWindow::GetScreenRect() const {
  // Only the left and top of each ancestor count: (10, 10, 30, 20) inside a parent at (100, 50)
  // becomes (110, 60, 130, 70).
  TRect r = mRect;
  for (const TWindow* p = mParent; p; p = p->mParent) {
    r.left += p->mRect.left;
    r.right += p->mRect.left;
    r.top += p->mRect.top;
    r.bottom += p->mRect.top;
  }
  return r;
}

TPoint TWindow::ClientToScreen(const TPoint& p) const {
  TRect r = GetScreenRect();
  return TPoint(p.x + r.left, p.y + r.top);
}

TPoint TWindow::ScreenToClient(const TPoint& p) const {
  TRect r = GetScreenRect();
  return TPoint(p.x - r.left, p.y - r.top);
}

TRect TWindow::GetVisibleRect() const {
  TRect r = GetScreenRect();
  // The root is modal too; without this line it would ask for its own visible rectangle without
  // end.
  if (IsKindOf(TScreen::ClassId())) return r;
  if (!IsModal() && mParent) {
    r.SetIntersection(r, mParent->GetVisibleRect());
  } else if (TWindowManager* manager = TWindowManager::Instance()) {
    if (TScreen* root = manager->GetRoot()) r.SetIntersection(r, root->GetVisibleRect());
  }
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  return r;
}

// Input

TWindow* TWindow::ChildAtPointFrom(std::list<TWindow*>::const_iterator from, const TPoint& point) const {
  for (auto it = from; it != mChildren.end(); ++it)
    if ((*it)->mRect.Contains(point) && (*it)->IsShownUpToModal(false)) return *it;
  return nullptr;
}

TWindow* TWindow::ChildAtPoint(const TPoint& point) const {
  TWindow* child = ChildAtPointFrom(mChildren.begin(), point);
  return child ? child : const_cast<TWindow*>(this);
}

TWindow* TWindow::FindWindowAt(const TPoint& point, TPoint* local) {
  TWindow* window = this;
  TPoint p = point;
  for (;;) {
    for (auto [flag, step] : {std::pair{kInitPending, "Init"}, std::pair{kPostInitPending, "PostChildrenInit"}}) {
      if (!(window->mFlags & flag)) continue;
      WriteLog(
          "ERROR: %s[%s][%p] being used before TWindow::%s() was called in the base class. Are you forgetting to "
          "call the base class?",
          window->GetClassName(), window->mName, window, step);
      // Cleared after the log line, so a missed step is not reported again on every hit test.
      window->mFlags &= ~static_cast<uint32_t>(flag);
    }
    TWindow* child = window->ChildAtPoint(p);
    if (child == window) break;
    // At each level the point moves into the child's coordinates: (50, 40) over a child at (30,
    // 10) becomes (20, 30).
    p = child->FromParent(p);
    window = child;
  }
  if (local) *local = p;
  return window;
}

bool TWindow::CallInputOperation(const TPlatformEvent& event) {
  TPoint point(event.x, event.y);
  switch (event.kind) {
    case kEventMouseDown: return OnMouseDown(point);
    case kEventMouseButton: return OnMouseButton(point, event.code);
    case kEventMouseUp: return OnMouseUp(point);
    case kEventMouseMove: return OnMouseMove(point);
    case kEventMouseHover: return OnMouseHover(point);
    case kEventKeyDown: return OnKeyDown(static_cast<uint8_t>(event.code), event.modifiers);
    case kEventKeyUp: return OnKeyUp(static_cast<uint8_t>(event.code));
    case kEventChar: {
      TWindowManager* manager = TWindowManager::Instance();
      // The mark is left by a hot key in TModalWindow::OnKeyDown; the character counts as handled,
      // so it does not fall through to another window.
      if (manager && manager->TakeSwallowNextChar()) return true;
      return OnChar(TString(static_cast<int>(event.code)));
    }
    default: return false;
  }
}

bool TWindow::DispatchEvent(const TPlatformEvent& event, bool noFocus) {
  bool handled = CallInputOperation(event);
  if (event.kind == kEventMouseDown && !noFocus) {
    // The press moves the focus to the nearest focusable, active window from here up, even when
    // OnMouseDown handled it. It then counts as handled even if the focus was there already.
    for (TWindow* w = this; w; w = w->mParent) {
      if (!w->HasFlags(kFocusable) || !w->IsActive()) continue;
      TWindowManager* manager = TWindowManager::Instance();
      if (manager && manager->GetFocus() != w) manager->SetFocus(w);
      handled = true;
      break;
    }
  }
  if (handled || IsModal() || !mParent) return handled;

  // Unhandled: on to whatever lies below the point among the siblings under
  // this window, else to the parent.
  TPlatformEvent copy = event;
  bool mouse = IsMouseKind(event.kind);
  TPoint point(event.x, event.y);
  if (mouse) point = ToParent(point);
  copy.x = point.x;
  copy.y = point.y;
  const std::list<TWindow*>& siblings = mParent->mChildren.Items();
  auto self = std::find(siblings.begin(), siblings.end(), this);
  // Only siblings after this one are searched, so the event moves downward and then up, and does
  // not return to the windows it has passed.
  TWindow* below = self == siblings.end() ? nullptr : mParent->ChildAtPointFrom(std::next(self), point);
  if (!below) return mParent->DispatchEvent(copy, noFocus);
  TPoint local;
  TWindow* target = below->FindWindowAt(below->FromParent(point), &local);
  if (mouse) {
    copy.x = local.x;
    copy.y = local.y;
  }
  return target->DispatchEvent(copy, noFocus);
}

// Drawing

bool TWindow::DrawTree(int mode) {
  if (!(mFlags & kVisible)) return false;
  TRenderer* renderer = GetRenderer();
  TRect screen = GetScreenRect();
  TRect clip;
  clip.SetIntersection(renderer->GetClipRect(), screen);
  // An empty clip ends the branch with its children, yet answers true, since false is kept for an
  // invisible window.
  if (clip.right <= clip.left || clip.bottom <= clip.top) return true;
  bool ownViewport = screen.right != 0;
  if (ownViewport) renderer->PushViewport(screen);
  renderer->PushClipRect(clip);
  Draw();
  // A draw hook may change the tree; the children of this frame are fixed
  // first (windows are only deleted at the end of the frame).
  std::vector<TWindow*> children(mChildren.Items().rbegin(), mChildren.Items().rend());
  for (TWindow* child : children)
    if (!child->IsModal()) child->DrawTree(mode);
  PostDraw();
  if (ownViewport) renderer->PopViewport();
  renderer->PopClipRect();
  return true;
}

void TWindow::FrameMoveTree(const TRect& clip) {
  if (!(mFlags & kVisible)) return;
  TRect inside;
  inside.SetIntersection(clip, GetScreenRect());
  if (inside.right <= inside.left || inside.bottom <= inside.top) return;
  OnFrameMove();
  // A step may take a later sibling out of the tree; the copy still names it, and HasChild passes
  // it over.
  std::vector<TWindow*> children(mChildren.Items().rbegin(), mChildren.Items().rend());
  for (TWindow* child : children)
    if (!child->IsModal() && HasChild(child)) child->FrameMoveTree(inside);
}

// Animation

TAnimTask* TWindow::GetAnimTask() {
  if (mAnimTask) return mAnimTask;
  // A modal window finds itself here, so its animation runs in its own task list and on its own
  // clock.
  TModalWindow* modal = GetModalWindow();
  if (!modal) {
    WriteLog("ERROR: %s[%s][%p] has no modal window to run its animation task", GetClassName(), mName, this);
    return nullptr;
  }
  mAnimTask = new TWindowAnim(this);
  modal->AddTask(mAnimTask);
  mAnimTask->SetClock(modal->GetClock());
  return mAnimTask;
}

void TWindow::SetAnimTiming(int32_t period, int mode) {
  if (TAnimTask* task = GetAnimTask()) task->SetTiming(period, mode);
}

void TWindow::DetachAnimTask() {
  if (!mAnimTask) return;
  mAnimTask->Detach();
  mAnimTask = nullptr;
}

void TWindow::SetHoverTracking(bool on) {
  TModalWindow* modal = FindModalParent();
  if (!modal) return;
  if (on)
    modal->AddHoverWindow(this);
  else
    modal->RemoveHoverWindow(this);
}

// Messages

void TWindow::SendMessage(TMessage* message) {
  if (!message) return;
  for (TWindow* w = this; w; w = w->mParent) {
    // After a true answer only the message is touched, not the windows, since handling it may have
    // closed them.
    if (w->OnMessage(message)) {
      delete message;
      return;
    }
    if (!w->IsModal()) continue;
    // The walk ends at the first modal window: its default focus window, then
    // the window script.
    TWindow* defaultFocus =
        w->IsKindOf(TModalWindow::ClassId()) ? static_cast<TModalWindow*>(w)->GetDefaultFocus() : nullptr;
    TWindowManager* manager = TWindowManager::Instance();
    if (defaultFocus) {
      // A script's message object is offered as the message it holds.
      TMessage* offered = manager && manager->GetScript() ? manager->GetScript()->GetOfferedMessage(message) : message;
      // The default focus window is offered the message even if it was passed on the way up. The
      // offered object may be another one, so the original is what gets deleted.
      if (offered && defaultFocus->OnMessage(offered)) {
        delete message;
        return;
      }
    }
    // OnScriptMessage takes the message over; without a manager it is deleted here.
    if (manager)
      manager->OnScriptMessage(message, nullptr);
    else
      delete message;
    return;
  }
  // A top-level window: nobody above it to hear.
  delete message;
}
