/*
 * Keeps the stack of modal windows, steps and draws it, and deletes windows late. A pushed modal
 * window becomes a child of the previous top, so the stack is also a parent chain that DoPopModal
 * searches upward. A pop takes the window off the stack at once but only queues it; FlushDestroyed
 * deletes it later, and OnWindowDestroyed then clears the pointers still naming it. Frame moves
 * and draws walk copies of the stack from the lowest shown window up; mStackChanges cuts the first
 * walk short, mDrawAborted the second.
 */
#include "core/windows/windowmanager.h"

#include <vector>

#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/windows/message.h"
#include "core/windows/modalwindow.h"
#include "core/windows/screen.h"
#include "core/windows/windowspider.h"

namespace {

// Climbs the parent links, so a window counts as inside its own subtree and a null window is in
// none.
bool IsInSubtree(const TWindow* window, const TWindow* root) {
  for (const TWindow* w = window; w; w = w->GetParent())
    if (w == root) return true;
  return false;
}

// Shared edges count as contained: a window exactly as large as the screen covers it.
bool Contains(const TRect& outer, const TRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

}  // namespace

TWindowManager* TWindowManager::Instance() {
  TPlatform* platform = TPlatform::GetInstance();
  return platform ? platform->GetWindowManager() : nullptr;
}

TWindowManager::~TWindowManager() { Teardown(); }

// Modal stack

void TWindowManager::SetRootWindow(TScreen* root) {
  // Set before the push, so that code run by the push already finds the root.
  mRoot = root;
  PushModal(root);
  TRect viewport = GetRenderer()->GetViewport();
  root->SetSize(viewport.GetWidth(), viewport.GetHeight());
  root->OnAttach();
}

void TWindowManager::PushModal(TModalWindow* modal) {
  if (!modal) return;
  TModalWindow* previous = GetTopModal();
  if (previous && !previous->GetHoverList().IsEmpty()) {
    // Walks a copy, because OnMouseLeave may change the hover list.
    TQzLinkList<TWindow*> hover(previous->GetHoverList());
    for (TWindow* window : hover)
      if (window->FindModalParent()) window->OnMouseLeave();
  }
  mModals.push_front(modal);
  ++mStackChanges;
  ++mPushCount;
  if (previous) {
    // This parent link is what PopTop undoes and what DoPopModal climbs.
    previous->AddChild(modal, false);
    previous->GetClock()->Pause();
  }
  SetFocus(modal);
  if (mScript) mScript->ResetParents(modal);
  modal->OnAttach();
  // A window still without a width after attaching fills its parent.
  if (modal->GetWidth() == 0 && modal->GetParent())
    modal->SetSize(modal->GetParent()->GetWidth(), modal->GetParent()->GetHeight());
  Invalidate();
}

void TWindowManager::PopModal() {
  TModalWindow* top = GetTopModal();
  if (!top) return;
  // The root screen paints behind everything and holds the stack up; only
  // the shutdown takes it down.
  if (top == mRoot && !mTearingDown) {
    WriteLog("Warning: PopModal will not pop the root screen");
    return;
  }
  PopTop();
}

// Needs a non-empty stack. SafeDestroyWindow only queues the window, which is why top can still be
// used for the rest of the method.
void TWindowManager::PopTop() {
  TModalWindow* top = GetTopModal();
  if (TWindow* parent = top->GetParent()) parent->RemoveChild(top);
  SafeDestroyWindow(top);
  mModals.pop_front();
  ++mStackChanges;
  top->ClearTasks();
  if (TModalWindow* next = GetTopModal()) {
    if (mScript) mScript->ResetParents(next);
    SetFocus(next);
  } else if (mScript) {
    mScript->ResetParents(nullptr);
  }
  TModalPoppedSpider popped;
  top->Visit(popped);
  Invalidate();
  // Stops a DrawModals walk in progress, whose copied stack still holds the popped window. The
  // next Draw clears it.
  mDrawAborted = true;
}

void TWindowManager::DoPopModal(const TString& name) {
  auto matches = [&name](const TWindow* window) {
    return window->GetName() == name || window->GetSerialString() == name;
  };
  bool found = false;
  // The search comes before any pop, so an unknown name closes nothing.
  for (TWindow* window = GetTopModal(); window && !found; window = window->GetParent()) found = matches(window);
  while (found && !mModals.empty()) {
    TModalWindow* top = GetTopModal();
    size_t before = mModals.size();
    PopModal();
    // The popped window is only queued, so its name can still be read. An unchanged stack size
    // means PopModal refused the root; without that test the loop would never end.
    if (matches(top) || mModals.size() == before) break;
  }
  // Undoes the pause from PushModal; runs also when no name matched.
  if (TModalWindow* top = GetTopModal()) top->GetClock()->Start();
}

void TWindowManager::AddTopWindow(TWindow* window) {
  if (!window) return;
  mTopWindows.PushFront(window);
  window->OnAttach();
}

void TWindowManager::SetFocus(TWindow* window) {
  TWindow* previous = mFocus;
  // Stored before the call, so a SetFocus made inside OnFocus has the last word.
  mFocus = window;
  if (window) window->OnFocus(previous);
}

// Deferred destruction

void TWindowManager::SafeDestroyWindow(TWindow* window) {
  if (!window) return;
  if (mDestroyed.Contains(window))
    WriteLog("Warning:: Calling SafeDestroyWindow twice on the same window[%p:%s]", window, window->GetName());
  else
    mDestroyed.PushBack(window);
  // Messages to the window or anything below it lose their target now, before the deferred delete,
  // but stay queued.
  for (TMessage* message : mMessages)
    if (message->GetTarget() && IsInSubtree(message->GetTarget(), window)) message->SetTarget(nullptr);
  for (TModalWindow* modal : mModals) modal->RemoveHoverWindow(window);
}

void TWindowManager::FlushDestroyed() {
  if (mDestroyed.IsEmpty()) return;
  while (!mDestroyed.IsEmpty()) {
    TWindow* window = mDestroyed.Front();
    // Taken off before the delete, since destructors reach back into this list and may queue more
    // windows, which the loop then also handles.
    mDestroyed.PopFront();
    // A queued window inside this one's subtree goes with it, not again.
    mDestroyed.Items().remove_if([window](TWindow* queued) { return IsInSubtree(queued, window); });
    delete window;
  }
  Invalidate();
}

void TWindowManager::OnModalDestroyed(TModalWindow* modal) {
  // After a normal pop the window is already off the stack, and the count stays as it is.
  if (std::erase(mModals, modal)) ++mStackChanges;
}

void TWindowManager::OnWindowDestroyed(TWindow* window) {
  if (mFocus == window) mFocus = nullptr;
  for (TModalWindow* modal : mModals) {
    modal->RemoveHoverWindow(window);
    if (modal->GetDefaultFocus() == window) modal->SetDefaultFocus(nullptr);
  }
  // Whatever the way the window went, nothing here may name it any more.
  mDestroyed.Items().remove(window);
  mTopWindows.Items().remove(window);
  if (mRoot == window) mRoot = nullptr;
  if (mScript) mScript->OnWindowDestroyed(window);
  for (TMessage* message : mMessages)
    if (message->GetTarget() == window) message->SetTarget(nullptr);
}

// Script

void TWindowManager::SetScript(TWindowScriptInterface* script) {
  mScript = script;
  if (!script) return;
  // Gives windows the script creates a parent from the start.
  if (TModalWindow* top = GetTopModal()) script->PushParent(top);
  script->RegisterManagerFunctions();
  if (TPlatform* platform = TPlatform::GetInstance()) platform->AddTask(script->GetTask());
}

void TWindowManager::RegisterWindowType(const TString& name, TWindowFactory factory) {
  if (!mScript) {
    WriteLog("ERROR: RegisterWindowType(%s) without a window script", name);
    return;
  }
  mScript->DefineWindowType(name, factory);
}

void TWindowManager::RunScriptInWindow(TWindow* parent, const TString& code) {
  if (!mScript) {
    WriteLog("ERROR: RunScriptInWindow without a window script: %s", code);
    return;
  }
  mScript->PushParent(parent);
  mScript->DoLuaString(code);
  mScript->PopParent();
}

bool TWindowManager::SetScriptFlag(bool on) { return mScript ? mScript->SetLabelLookup(on) : false; }

bool TWindowManager::TakeSwallowNextChar() {
  bool swallow = mSwallowNextChar;
  mSwallowNextChar = false;
  return swallow;
}

// Frame

bool TWindowManager::Update(float) {
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform) return false;
  platform->GetTaskList().Run(0);
  ProcessMessages();
  // Follows the messages, which may have removed the closing screen the held input waits for.
  ReleaseHeldInput();
  if (TModalWindow* top = GetTopModal()) top->RunTasks(0);
  if (!mFrameMoveHeld) MoveFrame();
  FlushDestroyed();
  return true;
}

// The stack must not be empty, or size() - 1 would wrap round; both callers check that first.
size_t TWindowManager::FirstShownModal() const {
  // Front of the stack first: the topmost modal window that covers the whole
  // screen, or the bottom.
  if (mRoot) {
    const TRect screen = mRoot->GetScreenRect();
    for (size_t i = 0; i < mModals.size(); ++i)
      if (mModals[i]->HasFlags(TWindow::kOpaque) && Contains(mModals[i]->GetScreenRect(), screen)) return i;
  }
  return mModals.size() - 1;
}

void TWindowManager::MoveFrame() {
  if (mModals.empty()) return;
  // Without a root the clip is half the int32 range each way: its width, 1073741823 + 1073741824,
  // is 2147483647 and just fits.
  const TRect clip = mRoot ? mRoot->GetScreenRect() : TRect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);
  // The stack as it stands now: a window that pushes or pops a modal window
  // while it steps ends the stack's walk, as it ends a draw; the top windows
  // still step.
  const uint64_t changes = mStackChanges;
  std::vector<TModalWindow*> stack(mModals.begin(), mModals.end());
  const size_t first = mTopModalOnly ? 0 : FirstShownModal();
  // Counts down from first to 0, the top. With three windows and first = 1 it steps 1, then 0, and
  // skips the hidden 2.
  for (size_t i = first + 1; i-- > 0;) {
    stack[i]->FrameMoveTree(clip);
    if (mStackChanges != changes) break;
  }
  // A step may remove other top windows, so each is looked up again before it is touched.
  std::vector<TWindow*> topWindows(mTopWindows.begin(), mTopWindows.end());
  for (TWindow* window : topWindows)
    if (mTopWindows.Contains(window)) window->FrameMoveTree(clip);
}

void TWindowManager::Draw() {
  mDrawAborted = false;
  mFrameTime = TPlatform::GetTimer();
  if (mModals.empty()) return;
  // No task runs here: what changes over time changes in the update, and the
  // draw only shows it.
  TRenderer* renderer = GetRenderer();
  if (!renderer->BeginDraw()) return;
  renderer->ClearZBuffer(1.0f);
  // Cleared before drawing, so an Invalidate made during the draw survives it.
  mChanged = false;
  DrawModals(0);
  std::vector<TWindow*> topWindows(mTopWindows.begin(), mTopWindows.end());
  for (TWindow* window : topWindows) window->DrawTree(0);
  renderer->EndDraw();
}

void TWindowManager::DrawModals(int mode) {
  TPlatform* platform = TPlatform::GetInstance();
  if (mDrawAborted || !platform || !platform->HasWindow() || mModals.empty() || !platform->IsDeviceReady()) return;
  if (mode == 2 || mTopModalOnly) {
    GetTopModal()->DrawTree(mode);
    return;
  }
  std::vector<TModalWindow*> stack(mModals.begin(), mModals.end());
  const size_t first = FirstShownModal();
  for (size_t i = first + 1; i-- > 0;) {
    // Nonzero modes leave out the top window here; mode 2 has drawn it alone above.
    if (mode != 0 && i == 0) return;
    if (!platform->IsDeviceReady()) return;
    stack[i]->DrawTree(mode);
    if (mDrawAborted) return;
  }
}

void TWindowManager::Teardown() {
  // Lets PopModal take the root too; otherwise the loop below would not end.
  mTearingDown = true;
  while (!mModals.empty()) PopModal();
  FlushDestroyed();
  while (!mTopWindows.IsEmpty()) {
    TWindow* window = mTopWindows.Front();
    mTopWindows.PopFront();
    delete window;
  }
  // Messages go after the windows, whose destruction still walks this queue to clear targets.
  for (TMessage* message : mMessages) delete message;
  mMessages.clear();
  mRoot = nullptr;
  mFocus = nullptr;
  mTearingDown = false;
}
